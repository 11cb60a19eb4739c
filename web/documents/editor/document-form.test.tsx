import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ComponentProps } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_TAX_RATES } from "@money/levies";
import { PermissionsProvider } from "@team/permissions-context";
import { DocumentForm, EDITOR_FAULT_MESSAGE } from "@documents/editor/document-form";
import { editorConfig } from "@documents/editor/editor-config";
import { DEFAULT_PRICING, initialValues } from "@documents/editor/form-values";
import type * as Session from "@api/session";
import type * as Totals from "@documents/editor/totals-card";

// The editor on the service path (the company database is not ready here): the session's client
// answers the reads with empty lists and records every write.
const writes: { method: string; path: string }[] = [];
vi.mock("@api/session", async (original) => ({
  ...(await original<typeof Session>()),
  apiClient: {
    get: () =>
      Promise.resolve({
        success: true,
        data: [],
        errors: [],
        meta: { page: 1, pageSize: 10, totalCount: 0, totalPages: 1 },
      }),
    post: (path: string) => {
      writes.push({ method: "POST", path });
      return Promise.reject(new Error("unused"));
    },
    put: (path: string) => {
      writes.push({ method: "PUT", path });
      return Promise.reject(new Error("unused"));
    },
    delete: () => Promise.reject(new Error("unused")),
  },
}));

// A render fault stands in for any card that fails on what was typed: the real totals card,
// except that a document discount of exactly "13" throws while rendering.
vi.mock("@documents/editor/totals-card", async (original) => {
  const real = await original<typeof Totals>();
  return {
    TotalsCard: (props: ComponentProps<typeof Totals.TotalsCard>) => {
      if (props.discount === "13") throw new Error("the totals card failed");
      return <real.TotalsCard {...props} />;
    },
  };
});

vi.setConfig({ testTimeout: 30_000 });

function renderEditor() {
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <MemoryRouter>
      <QueryClientProvider client={cache}>
        <PermissionsProvider permissions={new Set(["CreateInvoice"])}>
          <DocumentForm
            config={editorConfig("SaleInvoice")}
            initial={{ ...initialValues("2026-03-01"), partyId: "p1", partyName: "Ama Mensah" }}
            pricing={DEFAULT_PRICING}
            rates={{ ...DEFAULT_TAX_RATES }}
          />
        </PermissionsProvider>
      </QueryClientProvider>
    </MemoryRouter>,
  );
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) =>
  fireEvent.change(field(label), { target: { value } });
const total = () => screen.getByTestId("total-Total").textContent;
const createButton = () => screen.getByRole("button", { name: "Create Invoice" });

beforeAll(() => {
  // Radix Select measures itself, which jsdom cannot.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

beforeEach(() => {
  writes.length = 0;
  // React reports every fault it catches on the console.
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe("the editor with quantities and amounts beyond the exact range", () => {
  it.each(["99999999999", "1e12"])(
    "refuses the quantity %s on its line and keeps the document",
    (quantity) => {
      renderEditor();
      type("Price, line 1", "1000");
      type("Quantity, line 1", quantity);
      expect(screen.getByRole("alert").textContent).toBe(
        "Quantity cannot be more than 1,000,000,000",
      );
      expect(field("Quantity, line 1").getAttribute("aria-invalid")).toBe("true");
      expect(field("Price, line 1").value).toBe("1000");
      // The refused quantity counts for nothing until it is corrected.
      expect(total()).toBe("GHS 0.00");
      fireEvent.click(createButton());
      expect(writes).toEqual([]);

      type("Quantity, line 1", "2");
      expect(screen.queryByRole("alert")).toBeNull();
      expect(total()).toBe("GHS 2420.00");
    },
  );

  it("says when a taken quantity times the price is too large to add up", () => {
    renderEditor();
    type("Quantity, line 1", "1000000000");
    type("Price, line 1", "100000000");
    expect(screen.getByRole("alert").textContent).toBe("The document's amounts are too large");
    expect(total()).toBe("GHS 0.00");
    fireEvent.click(createButton());
    expect(writes).toEqual([]);
    type("Price, line 1", "1");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(total()).toBe("GHS 1210000000.00");
  });
});

describe("a fault while showing the editor", () => {
  it("shows a message and brings back the last document that showed", () => {
    renderEditor();
    type("Quantity, line 1", "3");
    type("Price, line 1", "10");
    type("Discount (GHS)", "1");
    type("Discount (GHS)", "13");

    const alert = screen.getByRole("alert");
    expect(alert.textContent).toContain(EDITOR_FAULT_MESSAGE);
    expect(screen.getByRole("heading", { name: "New Invoice" })).toBeTruthy();
    fireEvent.click(within(alert).getByRole("button", { name: "Undo last change" }));

    expect(screen.queryByText(EDITOR_FAULT_MESSAGE)).toBeNull();
    expect(field("Quantity, line 1").value).toBe("3");
    expect(field("Price, line 1").value).toBe("10");
    expect(field("Discount (GHS)").value).toBe("1");
    expect(total()).toBe("GHS 35.30");
  });
});

describe("the line items by keyboard", () => {
  it("goes from a line's price through its tax to Add Item, whose new line takes the focus", async () => {
    renderEditor();
    const user = userEvent.setup();
    await user.click(field("Price, line 1"));
    await user.keyboard("12");
    // The tax choice, then the remove button that is disabled with one line, then Add Item.
    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("combobox", { name: "Tax, line 1" }));
    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Add Item" }));
    await user.keyboard("{Enter}");
    expect(screen.getAllByTestId("line-row")).toHaveLength(2);
    expect(document.activeElement).toBe(screen.getByRole("combobox", { name: "Item, line 2" }));
    await user.tab();
    expect(document.activeElement).toBe(field("Quantity, line 2"));
  });
});
