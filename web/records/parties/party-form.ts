import type { PartyWrite } from "@db/contract/entities.generated";
import { parseMinorUnits } from "@money/parse";
import { formatMinorUnits } from "@money/format";
import { isPartyType, MAX_PARTY_NAME_LENGTH, type Party, type PartyType } from "./party-model";

/** What the party form holds: texts as typed, money in cedis. */
export interface PartyFormValues {
  name: string;
  type: PartyType;
  groupId: string;
  phone: string;
  email: string;
  tin: string;
  address: string;
  city: string;
  region: string;
  creditLimit: string;
  openingBalance: string;
  notes: string;
}

export type PartyFormErrors = Partial<Record<"name" | "creditLimit" | "openingBalance", string>>;

/** The values a create or an update sends; absent fields are left out. */
export interface PartyRequest extends PartyWrite {
  type: PartyType;
}

export const NAME_REQUIRED = "Name is required";
export const NAME_TOO_LONG = `Name must be at most ${MAX_PARTY_NAME_LENGTH} characters`;
export const AMOUNT_INVALID = "Enter an amount of 0 or more";

export function emptyPartyForm(): PartyFormValues {
  return {
    name: "",
    type: "Customer",
    groupId: "",
    phone: "",
    email: "",
    tin: "",
    address: "",
    city: "",
    region: "",
    creditLimit: "",
    openingBalance: "0",
    notes: "",
  };
}

/** The edit form of a stored party; a stored credit limit of zero loads as an empty field. */
export function partyFormFrom(party: Party): PartyFormValues {
  const limit = party.creditLimitPesewas;
  return {
    name: party.name,
    type: isPartyType(party.type) ? party.type : "Customer",
    groupId: party.groupId ?? "",
    phone: party.phone ?? "",
    email: party.email ?? "",
    tin: party.tin ?? "",
    address: party.address ?? "",
    city: party.city ?? "",
    region: party.region ?? "",
    creditLimit: limit === undefined || limit === 0 ? "" : formatMinorUnits(limit),
    openingBalance: formatMinorUnits(party.openingBalancePesewas),
    notes: party.notes ?? "",
  };
}

function textOrAbsent(text: string): string | undefined {
  const trimmed = text.trim();
  return trimmed === "" ? undefined : trimmed;
}

/** A non-negative amount typed in cedis as pesewas; `null` when it is not one. */
function amount(text: string): number | null {
  const pesewas = parseMinorUnits(text);
  return pesewas === null || pesewas < 0 ? null : pesewas;
}

export type PartyFormCheck =
  { ok: true; request: PartyRequest } | { ok: false; errors: PartyFormErrors };

/**
 * Checks the form and builds the request. Empty texts are sent as absent; the credit limit only
 * when filled (an empty field clears it on update); the opening balance on create only, 0 when
 * empty.
 */
export function checkPartyForm(values: PartyFormValues, editing: boolean): PartyFormCheck {
  const errors: PartyFormErrors = {};
  const name = values.name.trim();
  if (name === "") errors.name = NAME_REQUIRED;
  else if (name.length > MAX_PARTY_NAME_LENGTH) errors.name = NAME_TOO_LONG;

  const limitText = values.creditLimit.trim();
  const creditLimit = limitText === "" ? undefined : amount(limitText);
  if (creditLimit === null) errors.creditLimit = AMOUNT_INVALID;

  const openingText = values.openingBalance.trim();
  const opening = openingText === "" ? 0 : amount(openingText);
  if (!editing && opening === null) errors.openingBalance = AMOUNT_INVALID;

  if (Object.keys(errors).length > 0) return { ok: false, errors };

  const request: PartyRequest = { name, type: values.type };
  const texts = {
    phone: values.phone,
    email: values.email,
    tin: values.tin,
    address: values.address,
    city: values.city,
    region: values.region,
    groupId: values.groupId,
    notes: values.notes,
  };
  for (const [key, text] of Object.entries(texts)) {
    const value = textOrAbsent(text);
    if (value !== undefined) request[key as keyof typeof texts] = value;
  }
  if (creditLimit !== undefined && creditLimit !== null) request.creditLimitPesewas = creditLimit;
  if (!editing) request.openingBalancePesewas = opening ?? 0;
  return { ok: true, request };
}
