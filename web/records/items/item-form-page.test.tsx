import { fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { ItemRequest } from "./item-form";
import { ItemFormPage } from "./item-form-page";
import { itemSchema } from "./item-model";

// The form against stand-in data hooks: what matters here is what it shows and what it sends.
const settings = vi.hoisted(() => ({ businessType: "General" }));
const saved = vi.hoisted(() => ({ create: [] as unknown[], update: [] as unknown[] }));
const stored = vi.hoisted(() => ({ item: {} as Record<string, unknown> }));

vi.mock("@account/company-settings", () => ({
  useCompanySettings: () => ({ data: { id: "c1", name: "Kofi Pharmacy", ...settings } }),
}));
vi.mock("./item-data", () => ({
  useCreateItem: () => ({ isLoading: false, mutate: (r: unknown) => saved.create.push(r) }),
  useUpdateItem: () => ({ isLoading: false, mutate: (r: unknown) => saved.update.push(r) }),
  useItem: () => ({ data: itemSchema.parse(stored.item), isLoading: false, error: null }),
}));

function open(path: string) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="/items/new" element={<ItemFormPage />} />
        <Route path="/items/:id/edit" element={<ItemFormPage />} />
      </Routes>
    </MemoryRouter>,
  );
}

const PHARMACY_LABELS = [
  "Drug Schedule",
  "Requires Prescription",
  "Generic Name",
  "Manufacturer",
  "Dosage Form",
  "Strength",
  "NHIA Code",
  "Storage Condition",
];

beforeEach(() => {
  saved.create.length = 0;
  saved.update.length = 0;
  stored.item = { id: "i1", name: "Valium", salePricePesewas: 1200 };
});

describe("the item form's pharmacy card", () => {
  it("is not shown for a general company, whose saves carry no pharmacy details", () => {
    settings.businessType = "General";
    open("/items/new");
    expect(screen.queryByText("Pharmacy Details")).toBeNull();
    for (const label of PHARMACY_LABELS) expect(screen.queryByLabelText(label)).toBeNull();
    fireEvent.change(screen.getByLabelText("Name *"), { target: { value: "Bread" } });
    fireEvent.click(screen.getByRole("button", { name: "Create Item" }));
    expect(saved.create).toHaveLength(1);
    expect((saved.create[0] as ItemRequest).pharmacy).toBeUndefined();
  });

  it("shows every field for a pharmacy and sends them, empty texts absent", () => {
    settings.businessType = "Pharmacy";
    open("/items/new");
    expect(screen.getByText("Pharmacy Details")).toBeTruthy();
    for (const label of PHARMACY_LABELS) expect(screen.getByLabelText(label)).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Name *"), { target: { value: "Panadol" } });
    fireEvent.change(screen.getByLabelText("Generic Name"), {
      target: { value: " Paracetamol " },
    });
    fireEvent.change(screen.getByLabelText("Strength"), { target: { value: "500mg" } });
    fireEvent.click(screen.getByRole("button", { name: "Create Item" }));
    expect((saved.create[0] as ItemRequest).pharmacy).toEqual({
      drugSchedule: "None",
      requiresPrescription: false,
      genericName: "Paracetamol",
      strength: "500mg",
    });
  });

  it("loads an item's stored details and refuses choices outside the lists", () => {
    settings.businessType = "Pharmacy";
    stored.item = {
      ...stored.item,
      drugSchedule: "Controlled",
      requiresPrescription: true,
      genericName: "Diazepam",
      dosageForm: "Gel",
      storageCondition: "Warm",
    };
    open("/items/i1/edit");
    expect((screen.getByLabelText("Generic Name") as HTMLInputElement).value).toBe("Diazepam");
    expect(screen.getByLabelText("Drug Schedule").textContent).toContain("Controlled");
    fireEvent.click(screen.getByRole("button", { name: "Update Item" }));
    expect(screen.getByText("Choose a dosage form from the list")).toBeTruthy();
    expect(screen.getByText("Choose a storage condition from the list")).toBeTruthy();
    expect(saved.update).toHaveLength(0);
  });
});
