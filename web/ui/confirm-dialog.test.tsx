import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { confirm, ConfirmDialogHost } from "@ui/confirm-dialog";

function ask(title = "Delete this party?") {
  let result = Promise.resolve(false);
  act(() => {
    result = confirm({ title, description: "This cannot be undone.", confirmText: "Delete" });
  });
  return result;
}

describe("confirm", () => {
  it.each([
    [
      "the confirm button",
      () => fireEvent.click(screen.getByRole("button", { name: "Delete" })),
      true,
    ],
    ["Cancel", () => fireEvent.click(screen.getByRole("button", { name: "Cancel" })), false],
    ["Escape", () => fireEvent.keyDown(screen.getByRole("alertdialog"), { key: "Escape" }), false],
  ])("waits for the answer: %s gives %s", async (_, act_, expected) => {
    render(<ConfirmDialogHost />);
    const answer = ask();
    expect(screen.getByRole("alertdialog").textContent).toContain("This cannot be undone.");
    act(act_);
    await expect(answer).resolves.toBe(expected);
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("answers an open question no when a newer one is asked", async () => {
    render(<ConfirmDialogHost />);
    const first = ask("First?");
    const second = ask("Second?");
    await expect(first).resolves.toBe(false);
    expect(screen.getByRole("alertdialog").textContent).toContain("Second?");
    act(() => fireEvent.click(screen.getByRole("button", { name: "Delete" })));
    await expect(second).resolves.toBe(true);
  });
});
