import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { RichText, sanitizeRichText } from "@documents/rich-text";

describe("rich text shown", () => {
  it.each([
    [
      "<p><strong>Pay</strong> <em>soon</em> <u>please</u></p>",
      "<p><strong>Pay</strong> <em>soon</em> <u>please</u></p>",
    ],
    ["<ul><li>a</li></ul><ol><li>b<br></li></ol>", "<ul><li>a</li></ul><ol><li>b<br></li></ol>"],
    ['<p style="color:red" class="x" onclick="steal()">Hi</p>', "<p>Hi</p>"],
    ["<p>x<script>alert(1)</script></p>", "<p>x</p>"],
    ["<style>p{}</style><p>y</p>", "<p>y</p>"],
    ["<h1>Title</h1><blockquote><a href='javascript:evil()'>link</a></blockquote>", "Titlelink"],
    ['<img src="x" onerror="alert(1)"><p>z</p>', "<p>z</p>"],
    ["<iframe src='https://evil.example'></iframe><p>w</p>", "<p>w</p>"],
  ])("%s becomes %s", (input, expected) => {
    expect(sanitizeRichText(input)).toBe(expected);
  });

  it("shows a typed script as text and never runs it", () => {
    const html = "<p>&lt;script&gt;window.ran = true&lt;/script&gt;</p>";
    const { container } = render(<RichText html={html} />);
    expect(container.querySelector("script")).toBeNull();
    expect(container.textContent).toBe("<script>window.ran = true</script>");
  });

  it("shows text without markup as one plain paragraph", () => {
    const { container } = render(<RichText html={"Tom & Jerry\nsecond line"} />);
    expect(container.querySelectorAll("p")).toHaveLength(1);
    expect(container.textContent).toBe("Tom & Jerry\nsecond line");
  });

  it("shows nothing for an empty text", () => {
    const { container } = render(<RichText html="" />);
    expect(container.innerHTML).toBe("");
  });
});
