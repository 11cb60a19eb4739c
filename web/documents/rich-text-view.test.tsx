import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { RichTextView } from "./rich-text-view";

const shown = (html: string) => render(<RichTextView html={html} />).container.innerHTML;

describe("notes and terms as shown", () => {
  it.each([
    [
      "<p><strong>Pay</strong> by <em>Friday</em></p>",
      "<p><strong>Pay</strong> by <em>Friday</em></p>",
    ],
    ['<p style="color:red" onclick="x()">Hi<br>there</p>', "<p>Hi<br>there</p>"],
    ['<h1>Big</h1><a href="javascript:alert(1)">link</a>', "Biglink"],
    ["<p>a</p><script>window.pwned=1</script><img src=x onerror=alert(1)>", "<p>a</p>"],
    ["<ul><li>one</li></ul>", "<ul><li>one</li></ul>"],
    ["plain text & more", "<p>plain text &amp; more</p>"],
  ])("%s shows as %s", (html, expected) => {
    expect(shown(html)).toContain(expected);
    expect(shown(html)).not.toMatch(/script|onclick|onerror|href|style=/);
  });
});
