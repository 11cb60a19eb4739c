import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ItemPicker, type PickedItem } from "./item-picker";

// The picker on the service path (the company database is not ready here): the session's client
// answers the list calls, matching name, SKU or barcode as the service does.
const paths: string[] = [];
const ITEMS = [
  {
    id: "i1",
    name: "Milo 400g",
    sku: "MIL-400",
    barcode: "4006381333931",
    salePricePesewas: 3550,
    purchasePricePesewas: 3000,
    trackInventory: true,
    currentStock: 4,
    lowStockThreshold: 5,
    isLowStock: true,
  },
  {
    id: "i2",
    name: "Milk tin",
    sku: null,
    barcode: null,
    salePricePesewas: 900,
    trackInventory: true,
    currentStock: 0,
    isLowStock: false,
  },
];
vi.mock("@api/session", () => ({
  apiClient: {
    get: (path: string) => {
      paths.push(path);
      const search = (new URL(path, "http://x").searchParams.get("search") ?? "").toLowerCase();
      const rows = ITEMS.filter((i) =>
        [i.name, i.sku ?? "", i.barcode ?? ""].some((t) => t.toLowerCase().includes(search)),
      );
      return Promise.resolve({
        success: true,
        data: rows,
        errors: [],
        meta: { page: 1, pageSize: 10, totalCount: rows.length, totalPages: 1 },
      });
    },
  },
}));

function Harness({ onChange }: { onChange: (item: PickedItem | null) => void }) {
  const [value, setValue] = useState("");
  return (
    <ItemPicker
      value={value}
      onChange={(item) => {
        setValue(item?.id ?? "");
        onChange(item);
      }}
    />
  );
}

async function typeAndSettle(text: string) {
  fireEvent.change(screen.getByRole("combobox"), { target: { value: text } });
  await act(async () => {
    await vi.advanceTimersByTimeAsync(350);
  });
}

describe("item picker", () => {
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    paths.length = 0;
  });
  afterEach(() => vi.useRealTimers());

  function renderPicker() {
    const onChange = vi.fn();
    const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    render(
      <QueryClientProvider client={cache}>
        <Harness onChange={onChange} />
      </QueryClientProvider>,
    );
    return onChange;
  }

  it("asks once typing settles, for 10 items, and finds by barcode", async () => {
    renderPicker();
    expect(screen.getByPlaceholderText("Search item...")).toBeTruthy();
    await typeAndSettle("400638");
    await screen.findByText("Milo 400g");
    expect(paths).toEqual(["/items?search=400638&pageSize=10&page=1"]);
    expect(screen.getByText("SKU: MIL-400")).toBeTruthy();
    expect(screen.getByText("Stock: 4").className).toContain("text-orange-600");
    expect(screen.getByText("GHS 35.50")).toBeTruthy();
  });

  it("marks an empty stock red and says when nothing matches", async () => {
    renderPicker();
    await typeAndSettle("milk");
    expect((await screen.findByText("Stock: 0")).className).toContain("text-red-600");
    await typeAndSettle("zzz");
    await screen.findByText("No items found");
  });

  it("reports the chosen item, and nothing once it is typed over", async () => {
    const onChange = renderPicker();
    await typeAndSettle("mil-4");
    fireEvent.mouseDown(await screen.findByText("Milo 400g"));
    expect(onChange).toHaveBeenLastCalledWith({
      id: "i1",
      name: "Milo 400g",
      salePricePesewas: 3550,
      purchasePricePesewas: 3000,
      taxRate: "Standard",
      sku: "MIL-400",
    });
    expect((screen.getByRole("combobox") as HTMLInputElement).value).toBe("Milo 400g");
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "Mil" } });
    expect(onChange).toHaveBeenLastCalledWith(null);
  });

  it("is worked by keyboard: arrows to the second item, Enter takes it, Escape closes", async () => {
    const onChange = renderPicker();
    const user = userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
    const input = screen.getByRole("combobox") as HTMLInputElement;
    await user.click(input);
    await user.keyboard("mil");
    await act(() => vi.advanceTimersByTimeAsync(350));
    await screen.findByRole("option", { name: /Milk tin/ });
    const highlighted = () =>
      document.getElementById(input.getAttribute("aria-activedescendant") ?? "")?.textContent;
    await waitFor(() => expect(highlighted()).toContain("Milo 400g"));
    await user.keyboard("{ArrowDown}");
    expect(highlighted()).toContain("Milk tin");
    await user.keyboard("{Enter}");
    expect(onChange).toHaveBeenLastCalledWith(expect.objectContaining({ id: "i2" }));
    expect(input.value).toBe("Milk tin");

    await user.keyboard("{Backspace}");
    await act(() => vi.advanceTimersByTimeAsync(350));
    await screen.findByRole("option", { name: /Milk tin/ });
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(onChange).toHaveBeenLastCalledWith(null);
  });
});
