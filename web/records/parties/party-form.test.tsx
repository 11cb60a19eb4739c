import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import {
  AMOUNT_INVALID,
  checkPartyForm,
  emptyPartyForm,
  NAME_REQUIRED,
  NAME_TOO_LONG,
  partyFormFrom,
  type PartyFormValues,
} from "./party-form";
import { PartyForm } from "./party-form-page";

function form(changes: Partial<PartyFormValues>): PartyFormValues {
  return { ...emptyPartyForm(), name: "Ama Mensah", ...changes };
}

describe("the party form refuses what cannot be saved", () => {
  it.each([
    { what: "an empty name", changes: { name: "" }, field: "name", message: NAME_REQUIRED },
    { what: "a blank name", changes: { name: "   " }, field: "name", message: NAME_REQUIRED },
    {
      what: "201 characters",
      changes: { name: "a".repeat(201) },
      field: "name",
      message: NAME_TOO_LONG,
    },
    {
      what: "a negative credit limit",
      changes: { creditLimit: "-1" },
      field: "creditLimit",
      message: AMOUNT_INVALID,
    },
    {
      what: "a credit limit that is no number",
      changes: { creditLimit: "12abc" },
      field: "creditLimit",
      message: AMOUNT_INVALID,
    },
    {
      what: "a negative opening balance",
      changes: { openingBalance: "-0.01" },
      field: "openingBalance",
      message: AMOUNT_INVALID,
    },
  ])("$what", ({ changes, field, message }) => {
    const checked = checkPartyForm(form(changes), false);
    expect(checked).toEqual({ ok: false, errors: { [field]: message } });
  });

  it("shows each message inline and saves nothing", () => {
    const onSave = vi.fn();
    render(
      <PartyForm
        initial={form({ name: "", creditLimit: "-5" })}
        groups={[]}
        saving={false}
        onSave={onSave}
        onCancel={() => undefined}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Create Party" }));
    expect(screen.getByText(NAME_REQUIRED)).toBeTruthy();
    expect(screen.getByText(AMOUNT_INVALID)).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Name *"), { target: { value: "x".repeat(201) } });
    fireEvent.click(screen.getByRole("button", { name: "Create Party" }));
    expect(screen.getByText(NAME_TOO_LONG)).toBeTruthy();
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("the party form's requests", () => {
  it("sends 200 characters, empty texts as absent and 12.50 as 1250 pesewas", () => {
    const checked = checkPartyForm(
      form({
        name: "b".repeat(200),
        phone: "  ",
        email: "",
        openingBalance: "12.50",
        region: "Volta",
      }),
      false,
    );
    expect(checked).toEqual({
      ok: true,
      request: {
        name: "b".repeat(200),
        type: "Customer",
        region: "Volta",
        openingBalancePesewas: 1250,
      },
    });
  });

  it("sends an opening balance of 0 when it is left empty, and the credit limit only when filled", () => {
    expect(checkPartyForm(form({ openingBalance: "" }), false)).toMatchObject({
      request: { openingBalancePesewas: 0 },
    });
    const withLimit = checkPartyForm(form({ creditLimit: "1000.005" }), false);
    expect(withLimit).toMatchObject({ request: { creditLimitPesewas: 100001 } });
  });

  it("never sends the opening balance with an edit, and a cleared credit limit stays absent", () => {
    const checked = checkPartyForm(form({ openingBalance: "99", creditLimit: "" }), true);
    expect(checked.ok && checked.request).toEqual({ name: "Ama Mensah", type: "Customer" });
  });

  it("loads a stored credit limit of zero as an empty field", () => {
    const values = partyFormFrom({
      id: "p1",
      name: "Ama",
      type: "Vendor",
      creditLimitPesewas: 0,
      openingBalancePesewas: 1250,
    });
    expect(values).toMatchObject({ creditLimit: "", openingBalance: "12.50", type: "Vendor" });
  });
});
