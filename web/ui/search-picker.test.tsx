import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { Dialog, DialogContent, DialogTitle } from "@ui/dialog";
import { SearchPicker, type SearchPickerConfig } from "@ui/search-picker";

interface Fruit {
  id: string;
  name: string;
}

const FRUITS: Fruit[] = [
  { id: "f1", name: "Mango" },
  { id: "f2", name: "Mandarin" },
  { id: "f3", name: "Banana" },
];

// The search answers at once from a fixed list, so that only the picker's own keys are tested.
const CONFIG: SearchPickerConfig<Fruit> = {
  useSearch: (text, enabled) => ({
    rows: enabled ? FRUITS.filter((f) => f.name.toLowerCase().includes(text.toLowerCase())) : [],
    isLoading: false,
  }),
  rowId: (fruit) => fruit.id,
  rowName: (fruit) => fruit.name,
  renderRow: (fruit) => <span>{fruit.name}</span>,
  emptyText: "Nothing found",
};

function Harness({
  onChoose,
  onExtra,
  onSubmit,
}: {
  onChoose: (fruit: Fruit | null) => void;
  onExtra: (text: string) => void;
  onSubmit: () => void;
}) {
  const [value, setValue] = useState("");
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
    >
      <label htmlFor="fruit">Fruit</label>
      <SearchPicker
        config={CONFIG}
        id="fruit"
        value={value}
        placeholder="Search fruit..."
        onChoose={(fruit) => {
          setValue(fruit.id);
          onChoose(fruit);
        }}
        onClear={() => {
          setValue("");
          onChoose(null);
        }}
        extra={{ label: (text) => `Add “${text}”`, onSelect: onExtra }}
      />
      <input aria-label="Next field" />
      <button type="submit">Save</button>
    </form>
  );
}

function renderPicker() {
  const handlers = { onChoose: vi.fn(), onExtra: vi.fn(), onSubmit: vi.fn() };
  render(<Harness {...handlers} />);
  const input = screen.getByRole("combobox", { name: "Fruit" }) as HTMLInputElement;
  return { ...handlers, input, user: userEvent.setup() };
}

/** The option the input says is highlighted. */
function highlighted(input: HTMLInputElement): string | null {
  const id = input.getAttribute("aria-activedescendant");
  return id ? (document.getElementById(id)?.textContent ?? null) : null;
}

/** Types `text` and waits until the list shows and highlights `first`. */
async function typeAndWait(
  user: ReturnType<typeof userEvent.setup>,
  text: string,
  first = "Mango",
) {
  await user.keyboard(text);
  const input = screen.getByRole("combobox", { name: "Fruit" }) as HTMLInputElement;
  await waitFor(() => expect(highlighted(input)).toBe(first));
}

describe("SearchPicker by keyboard", () => {
  it("walks the options with the arrows and chooses the highlighted one with Enter", async () => {
    const { input, user, onChoose, onSubmit } = renderPicker();
    await user.click(input);
    await typeAndWait(user, "man");
    expect(input.getAttribute("aria-expanded")).toBe("true");
    expect(input.getAttribute("aria-controls")).toBe(screen.getByRole("listbox").id);
    expect(highlighted(input)).toBe("Mango");
    await user.keyboard("{ArrowDown}");
    expect(highlighted(input)).toBe("Mandarin");
    await user.keyboard("{ArrowDown}");
    expect(highlighted(input)).toBe("Add “man”");
    await user.keyboard("{ArrowUp}");
    expect(highlighted(input)).toBe("Mandarin");
    await user.keyboard("{Enter}");
    expect(onChoose).toHaveBeenLastCalledWith({ id: "f2", name: "Mandarin" });
    expect(input.value).toBe("Mandarin");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(input.getAttribute("aria-expanded")).toBe("false");
    // Choosing is not submitting; Enter on the closed picker is the form's again.
    expect(onSubmit).not.toHaveBeenCalled();
    await user.keyboard("{Enter}");
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it("closes the list with Escape, keeps the text, and opens it again with an arrow", async () => {
    const { input, user, onChoose } = renderPicker();
    await user.click(input);
    await typeAndWait(user, "ma");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(input.value).toBe("ma");
    expect(document.activeElement).toBe(input);
    await user.keyboard("{ArrowDown}");
    await waitFor(() => expect(highlighted(input)).toBe("Mango"));
    await user.keyboard("{End}");
    expect(highlighted(input)).toBe("Add “ma”");
    expect(onChoose).not.toHaveBeenCalled();
  });

  it("offers the typed text as the last option, taken with Enter", async () => {
    const { input, user, onExtra, onChoose } = renderPicker();
    await user.click(input);
    await user.keyboard("kiwi");
    await screen.findByText("Nothing found");
    await waitFor(() => expect(highlighted(input)).toBe("Add “kiwi”"));
    await user.keyboard("{Enter}");
    expect(onExtra).toHaveBeenCalledWith("kiwi");
    expect(onChoose).not.toHaveBeenCalled();
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("closes the list when Tab leaves the field, choosing nothing", async () => {
    const { input, user, onChoose } = renderPicker();
    await user.click(input);
    await typeAndWait(user, "ban", "Banana");
    await user.tab();
    expect(document.activeElement).toBe(screen.getByLabelText("Next field"));
    await waitFor(() => expect(screen.queryByRole("listbox")).toBeNull());
    expect(onChoose).not.toHaveBeenCalled();
  });

  it("clears a choice when it is typed over", async () => {
    const { input, user, onChoose } = renderPicker();
    await user.click(input);
    await typeAndWait(user, "mango");
    await user.keyboard("{Enter}");
    expect(input.value).toBe("Mango");
    await user.keyboard("{Backspace}");
    expect(onChoose).toHaveBeenLastCalledWith(null);
    expect(input.value).toBe("Mang");
    await screen.findByRole("option", { name: "Mango" });
  });

  it("in a dialog, closes its list with the first Escape and leaves the second to the dialog", async () => {
    const handlers = { onChoose: vi.fn(), onExtra: vi.fn(), onSubmit: vi.fn() };
    const onOpenChange = vi.fn();
    render(
      <Dialog open onOpenChange={onOpenChange}>
        <DialogContent aria-describedby={undefined}>
          <DialogTitle>Set price</DialogTitle>
          <Harness {...handlers} />
        </DialogContent>
      </Dialog>,
    );
    const input = screen.getByRole("combobox", { name: "Fruit" }) as HTMLInputElement;
    const user = userEvent.setup();
    await user.click(input);
    await typeAndWait(user, "man");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(onOpenChange).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});
