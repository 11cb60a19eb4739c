import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Routes, useLocation } from "react-router";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ConfirmDialogHost } from "@ui/confirm-dialog";
import { validateTaxRateForm, type TaxRateFormValues } from "./tax-rate-form";
import { TaxRateClientProvider } from "./tax-rate-queries";
import { taxRateRoutes } from "./tax-rate-routes";
import type { ServiceClient, TaxRate } from "./tax-rate-service";

const notify = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("@ui/toaster", () => ({ notify }));
// Rendering through Radix portals and the router is slow on a loaded machine; no test waits on time.
vi.setConfig({ testTimeout: 30_000 });

type Envelope = Awaited<ReturnType<ServiceClient["get"]>>;
const ok = (data: unknown): Envelope => ({ success: true, data });
const failed = (message?: string): Envelope => ({
  success: false,
  errors: message ? [{ code: "VALIDATION_ERROR", message }] : [],
});

function rate(overrides: Partial<TaxRate>): TaxRate {
  return {
    id: "vat",
    name: "Standard VAT",
    taxType: "VAT",
    rate: 15,
    effectiveFrom: "2023-01-01",
    effectiveTo: null,
    isActive: true,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
    ...overrides,
  };
}

/** The ApiClient boundary: answers by "METHOD path", and records every call. */
class FakeService implements ServiceClient {
  calls: { method: string; path: string; body?: unknown }[] = [];
  answers = new Map<string, (body: unknown) => Envelope>();

  on(key: string, answer: (body: unknown) => Envelope): this {
    this.answers.set(key, answer);
    return this;
  }
  private answer(method: string, path: string, body?: unknown): Promise<Envelope> {
    this.calls.push({ method, path, body });
    const answer = this.answers.get(`${method} ${path}`);
    return Promise.resolve(answer ? answer(body) : failed(`no answer for ${method} ${path}`));
  }
  get = (path: string) => this.answer("GET", path);
  post = (path: string, body: unknown) => this.answer("POST", path, body);
  put = (path: string, body: unknown) => this.answer("PUT", path, body);
  delete = (path: string) => this.answer("DELETE", path);
  writes() {
    return this.calls.filter((c) => c.method !== "GET");
  }
}

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

function renderAt(path: string, service: FakeService) {
  const queries = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(
    <QueryClientProvider client={queries}>
      <TaxRateClientProvider client={service}>
        <MemoryRouter initialEntries={[path]}>
          <Routes>{taxRateRoutes}</Routes>
          <Where />
          <ConfirmDialogHost />
        </MemoryRouter>
      </TaxRateClientProvider>
    </QueryClientProvider>,
  );
}

const field = (label: string) => screen.getByLabelText(label);
const type = (label: string, value: string) =>
  fireEvent.change(field(label), { target: { value } });

beforeEach(() => {
  vi.clearAllMocks();
});

describe("tax rate list", () => {
  it("shows every rate with its type, rate, dates and status", async () => {
    const service = new FakeService().on("GET /tax-rates", () =>
      ok([
        rate({}),
        rate({
          id: "covid",
          name: "COVID-19 Levy",
          taxType: "CovidLevy",
          rate: 1,
          effectiveTo: "2025-12-31",
          isActive: false,
        }),
        rate({ id: "nhil", name: "NHIL", taxType: "NHIL", rate: 2.5 }),
      ]),
    );
    renderAt("/settings/tax-rates", service);
    expect(screen.getByText("Loading...")).toBeTruthy();
    const rows = await screen.findAllByRole("row");
    const cells = rows.map((r) =>
      within(r)
        .queryAllByRole("cell")
        .map((c) => c.textContent),
    );
    expect(rows[0]?.textContent).toBe("NameTax TypeRate %Effective FromEffective ToStatus");
    expect(cells.slice(1)).toEqual([
      ["Standard VAT", "VAT", "15%", "2023-01-01", "-", "Active", ""],
      ["COVID-19 Levy", "CovidLevy", "1%", "2023-01-01", "2025-12-31", "Inactive", ""],
      ["NHIL", "NHIL", "2.5%", "2023-01-01", "-", "Active", ""],
    ]);
    expect(screen.getByRole("link", { name: "Add Tax Rate" }).getAttribute("href")).toBe(
      "/settings/tax-rates/new",
    );
  });

  it.each([
    [ok([]), "No tax rates configured. Add your first tax rate!"],
    [failed("You do not have access to this company"), "You do not have access to this company"],
    [failed(), "Failed to fetch tax rates"],
    [ok([{ id: 1 }]), "Failed to fetch tax rates"],
  ])("answers %j with %s", async (answer, text) => {
    renderAt(
      "/settings/tax-rates",
      new FakeService().on("GET /tax-rates", () => answer),
    );
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it(
    "deactivates an active rate after the confirmation, and only then",
    { timeout: 30_000 },
    async () => {
      let active = true;
      const service = new FakeService()
        .on("GET /tax-rates", () =>
          ok([rate({ isActive: active }), rate({ id: "old", name: "Old VAT", isActive: false })]),
        )
        .on("DELETE /tax-rates/vat", () => {
          active = false;
          return ok(rate({ isActive: false }));
        });
      renderAt("/settings/tax-rates", service);

      const openMenu = async (name: string) => {
        fireEvent.keyDown(await screen.findByRole("button", { name: `Actions for ${name}` }), {
          key: "Enter",
        });
        return screen.findByRole("menu");
      };
      // An inactive rate offers only "Edit".
      const inactiveMenu = await openMenu("Old VAT");
      expect(
        within(inactiveMenu)
          .getAllByRole("menuitem")
          .map((i) => i.textContent),
      ).toEqual(["Edit"]);
      fireEvent.keyDown(inactiveMenu, { key: "Escape" });

      fireEvent.click(within(await openMenu("Standard VAT")).getByText("Deactivate"));
      const dialog = await screen.findByRole("alertdialog");
      expect(within(dialog).getByText("Deactivate this tax rate?")).toBeTruthy();
      fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
      await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
      expect(service.writes()).toEqual([]);

      fireEvent.click(within(await openMenu("Standard VAT")).getByText("Deactivate"));
      fireEvent.click(
        within(await screen.findByRole("alertdialog")).getByRole("button", {
          name: "Deactivate",
        }),
      );
      await waitFor(() => expect(notify.success).toHaveBeenCalledWith("Tax rate deactivated"));
      expect(service.writes()).toEqual([
        { method: "DELETE", path: "/tax-rates/vat", body: undefined },
      ]);
      // The list is read again and shows the new status.
      await waitFor(() => expect(screen.queryAllByText("Active")).toHaveLength(0));
    },
  );

  it("reports a refused deactivation with the service's message", async () => {
    const service = new FakeService()
      .on("GET /tax-rates", () => ok([rate({})]))
      .on("DELETE /tax-rates/vat", () => failed());
    renderAt("/settings/tax-rates", service);
    fireEvent.keyDown(await screen.findByRole("button", { name: "Actions for Standard VAT" }), {
      key: "Enter",
    });
    fireEvent.click(within(await screen.findByRole("menu")).getByText("Deactivate"));
    fireEvent.click(
      within(await screen.findByRole("alertdialog")).getByRole("button", {
        name: "Deactivate",
      }),
    );
    await waitFor(() => expect(notify.error).toHaveBeenCalledWith("Failed to delete tax rate"));
    expect(notify.success).not.toHaveBeenCalled();
  });

  it("opens the edit form from the row menu", async () => {
    const service = new FakeService().on("GET /tax-rates", () => ok([rate({})]));
    service.on("GET /tax-rates/vat", () => ok(rate({})));
    renderAt("/settings/tax-rates", service);
    fireEvent.keyDown(await screen.findByRole("button", { name: "Actions for Standard VAT" }), {
      key: "Enter",
    });
    fireEvent.click(within(await screen.findByRole("menu")).getByText("Edit"));
    expect(await screen.findByText("Edit Tax Rate")).toBeTruthy();
    expect(screen.getByTestId("path").textContent).toBe("/settings/tax-rates/vat/edit");
  });
});

describe("tax rate form", () => {
  const valid: TaxRateFormValues = {
    name: "Standard VAT",
    taxType: "VAT",
    rate: "15",
    effectiveFrom: "2026-01-01",
    effectiveTo: "",
    isActive: true,
  };

  it.each([
    [{ name: "  " }, "name", "Name is required"],
    [{ rate: "" }, "rate", "Rate must be a valid positive number"],
    [{ rate: "abc" }, "rate", "Rate must be a valid positive number"],
    [{ rate: "-0.5" }, "rate", "Rate must be a valid positive number"],
    [{ rate: "Infinity" }, "rate", "Rate must be a valid positive number"],
    [{ rate: "2.125" }, "rate", "Rate can have at most two decimal places"],
    [{ effectiveFrom: "" }, "effectiveFrom", "Effective From is required"],
    [{ effectiveTo: "2025-12-31" }, "effectiveTo", "Effective To cannot be before Effective From"],
  ] as const)("refuses %j", (change, key, message) => {
    const result = validateTaxRateForm({ ...valid, ...change });
    expect(result).toEqual({ ok: false, errors: { [key]: message } });
  });

  it.each([
    [
      {},
      {
        name: "Standard VAT",
        taxType: "VAT",
        rate: 15,
        effectiveFrom: "2026-01-01",
        isActive: true,
      },
    ],
    [
      { name: " NHIL ", taxType: "NHIL", rate: "2.53", effectiveTo: "2026-01-01", isActive: false },
      {
        name: "NHIL",
        taxType: "NHIL",
        rate: 2.53,
        effectiveFrom: "2026-01-01",
        effectiveTo: "2026-01-01",
        isActive: false,
      },
    ],
    [
      { rate: "0" },
      {
        name: "Standard VAT",
        taxType: "VAT",
        rate: 0,
        effectiveFrom: "2026-01-01",
        isActive: true,
      },
    ],
  ] as const)("turns %j into the request", (change, request) => {
    expect(validateTaxRateForm({ ...valid, ...change })).toEqual({ ok: true, request });
  });

  it("creates a rate with today's date by default and returns to the list", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: new Date("2026-03-05T23:30:00Z") });
    const service = new FakeService().on("POST /tax-rates", (body) =>
      ok({ ...rate({}), ...(body as object) }),
    );
    service.on("GET /tax-rates", () => ok([]));
    renderAt("/settings/tax-rates/new", service);
    vi.useRealTimers();

    expect(screen.getByText("New Tax Rate")).toBeTruthy();
    expect(screen.getByText("Tax Rate Details")).toBeTruthy();
    expect(field("Name").getAttribute("placeholder")).toBe("e.g. Standard VAT");
    expect(field("Rate (%)").getAttribute("placeholder")).toBe("e.g. 15");
    expect((field("Tax Type") as HTMLSelectElement).value).toBe("VAT");
    expect((field("Active") as HTMLInputElement).checked).toBe(true);
    expect((field("Effective From") as HTMLInputElement).value).toBe("2026-03-05");

    // Nothing is sent while the form is wrong.
    type("Rate (%)", "-1");
    fireEvent.click(screen.getByRole("button", { name: "Create Tax Rate" }));
    expect(await screen.findByText("Rate must be a valid positive number")).toBeTruthy();
    expect(screen.getByText("Name is required")).toBeTruthy();
    expect(service.writes()).toEqual([]);

    type("Name", "Health levy");
    fireEvent.change(field("Tax Type"), { target: { value: "NHIL" } });
    type("Rate (%)", "2.5");
    fireEvent.click(screen.getByRole("button", { name: "Create Tax Rate" }));
    await waitFor(() => expect(notify.success).toHaveBeenCalledWith("Tax rate created"));
    expect(service.writes()).toEqual([
      {
        method: "POST",
        path: "/tax-rates",
        body: {
          name: "Health levy",
          taxType: "NHIL",
          rate: 2.5,
          effectiveFrom: "2026-03-05",
          isActive: true,
        },
      },
    ]);
    await waitFor(() => expect(screen.getByTestId("path").textContent).toBe("/settings/tax-rates"));
  });

  it("keeps the typed values and shows the service's refusal", async () => {
    const service = new FakeService().on("POST /tax-rates", () => failed());
    renderAt("/settings/tax-rates/new", service);
    type("Name", "VAT");
    type("Rate (%)", "15");
    fireEvent.click(screen.getByRole("button", { name: "Create Tax Rate" }));
    await waitFor(() => expect(notify.error).toHaveBeenCalledWith("Failed to create tax rate"));
    expect(screen.getByTestId("path").textContent).toBe("/settings/tax-rates/new");
    expect((field("Name") as HTMLInputElement).value).toBe("VAT");
  });

  it("edits a stored rate, leaving out an emptied end date", async () => {
    const stored = rate({
      id: "c1",
      name: "COVID-19 Levy",
      taxType: "CovidLevy",
      rate: 1,
      effectiveTo: "2025-12-31",
    });
    const service = new FakeService()
      .on("GET /tax-rates/c1", () => ok(stored))
      .on("PUT /tax-rates/c1", (body) => ok({ ...stored, ...(body as object) }))
      .on("GET /tax-rates", () => ok([stored]));
    renderAt("/settings/tax-rates/c1/edit", service);
    expect(screen.getByText("Loading...")).toBeTruthy();
    expect(await screen.findByText("Edit Tax Rate")).toBeTruthy();
    expect((field("Rate (%)") as HTMLInputElement).value).toBe("1");
    expect((field("Effective To (Optional)") as HTMLInputElement).value).toBe("2025-12-31");

    type("Effective To (Optional)", "");
    fireEvent.click(field("Active"));
    fireEvent.click(screen.getByRole("button", { name: "Update Tax Rate" }));
    await waitFor(() => expect(notify.success).toHaveBeenCalledWith("Tax rate updated"));
    expect(service.writes()).toEqual([
      {
        method: "PUT",
        path: "/tax-rates/c1",
        body: {
          name: "COVID-19 Levy",
          taxType: "CovidLevy",
          rate: 1,
          effectiveFrom: "2023-01-01",
          isActive: false,
        },
      },
    ]);
    await waitFor(() => expect(screen.getByTestId("path").textContent).toBe("/settings/tax-rates"));
  });

  it("says when the rate to edit cannot be read", async () => {
    renderAt(
      "/settings/tax-rates/gone/edit",
      new FakeService().on("GET /tax-rates/gone", () => failed()),
    );
    expect(await screen.findByText("Failed to fetch tax rate")).toBeTruthy();
  });
});
