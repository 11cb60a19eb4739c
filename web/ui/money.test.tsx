import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { MoneyInput } from "@ui/money";

function Harness({ initial = null as number | null, allowNegative = false }) {
  const [value, setValue] = useState<number | null>(initial);
  return (
    <>
      <MoneyInput
        aria-label="Amount"
        value={value}
        onValueChange={setValue}
        allowNegative={allowNegative}
      />
      <output>{String(value)}</output>
      <button type="button" onClick={() => setValue(null)}>
        reset
      </button>
    </>
  );
}

const field = () => screen.getByLabelText("Amount") as HTMLInputElement;
const held = () => screen.getByRole("status").textContent;

describe("MoneyInput", () => {
  it.each([
    ["12.5", "1250", false],
    ["12.", "1200", false],
    ["0.005", "1", false],
    ["1e3", "null", true],
    ["-4", "null", true],
    ["", "null", false],
  ])("typing %j holds %s (invalid: %s) and keeps the text", (text, value, invalid) => {
    render(<Harness initial={100} />);
    fireEvent.change(field(), { target: { value: text } });
    expect(held()).toBe(value);
    expect(field().value).toBe(text);
    expect(field().getAttribute("aria-invalid") === "true").toBe(invalid);
  });

  it("shows the held value and follows a reset from outside", () => {
    render(<Harness initial={123456} allowNegative />);
    expect(field().value).toBe("1234.56");
    fireEvent.change(field(), { target: { value: "-3" } });
    expect(held()).toBe("-300");
    fireEvent.click(screen.getByText("reset"));
    expect(field().value).toBe("");
  });
});
