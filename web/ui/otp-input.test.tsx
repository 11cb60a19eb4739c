import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { OtpInput } from "@ui/otp-input";

function Harness({ initial = "" }: { initial?: string }) {
  const [code, setCode] = useState(initial);
  return (
    <>
      <OtpInput value={code} onChange={setCode} />
      <output>{code}</output>
    </>
  );
}

const box = (n: number) => screen.getByLabelText(`Digit ${n}`) as HTMLInputElement;
const code = () => screen.getByRole("status").textContent;

describe("OtpInput", () => {
  it("keeps only the last digit typed and moves to the next box", () => {
    render(<Harness />);
    fireEvent.change(box(1), { target: { value: "a7" } });
    expect(code()).toBe("7");
    expect(document.activeElement).toBe(box(2));
    fireEvent.change(box(2), { target: { value: "x" } });
    expect(code()).toBe("7");
  });

  it("takes the first six digits of a paste and moves after the last one", () => {
    render(<Harness />);
    fireEvent.paste(box(3), { clipboardData: { getData: () => "code: 1234-5678" } });
    expect(code()).toBe("123456");
    expect(document.activeElement).toBe(box(6));
  });

  it("empties the previous box on Backspace in an empty box", () => {
    render(<Harness initial="12" />);
    box(3).focus();
    fireEvent.keyDown(box(3), { key: "Backspace" });
    expect(code()).toBe("1");
    expect(document.activeElement).toBe(box(2));
    fireEvent.keyDown(box(2), { key: "ArrowLeft" });
    expect(document.activeElement).toBe(box(1));
  });
});
