import { z } from "zod";
import { ENTITY_CHOICES, partyRecordSchema } from "@db/contract/entities.generated";
import type { BadgeVariant } from "@ui/badge";

export const PARTY_TYPES = ENTITY_CHOICES.partyType;
export type PartyType = (typeof PARTY_TYPES)[number];

export function isPartyType(value: unknown): value is PartyType {
  return PARTY_TYPES.some((type) => type === value);
}

/** The 16 regions of Ghana, in the order the form offers them. */
export const GHANA_REGIONS = [
  "Ahafo",
  "Ashanti",
  "Bono",
  "Bono East",
  "Central",
  "Eastern",
  "Greater Accra",
  "North East",
  "Northern",
  "Oti",
  "Savannah",
  "Upper East",
  "Upper West",
  "Volta",
  "Western",
  "Western North",
] as const;

export const MAX_PARTY_NAME_LENGTH = 200;

/**
 * A party as screens see it, from either path: the entity contract's party. Both carry its
 * receivable, payable and net balance: the service's, or on the local path the same rules over
 * the device's documents and payments (`@money/party-ledger`).
 */
export const partySchema = partyRecordSchema;
export type Party = z.infer<typeof partySchema>;

/** The net balance; the opening balance for a party read without its figures. */
export function balanceOf(party: Party): number {
  return party.balancePesewas ?? party.openingBalancePesewas;
}

export const partyGroupSchema = z.object({
  id: z.string(),
  name: z.string(),
  description: z.string().nullish(),
  partyCount: z.number().int().catch(0),
});
export type PartyGroup = z.infer<typeof partyGroupSchema>;

export const partyItemPriceSchema = z.object({
  id: z.string(),
  partyId: z.string(),
  partyName: z.string().catch(""),
  itemId: z.string(),
  pricePesewas: z.number().int(),
});
export type PartyItemPrice = z.infer<typeof partyItemPriceSchema>;

export const partyStatementSchema = z.object({
  partyName: z.string(),
  fromDate: z.string(),
  toDate: z.string(),
  openingBalancePesewas: z.number().int(),
  totalDebitPesewas: z.number().int(),
  totalCreditPesewas: z.number().int(),
  closingBalancePesewas: z.number().int(),
  entries: z.array(
    z.object({
      date: z.string(),
      type: z.string(),
      description: z.string(),
      debitPesewas: z.number().int(),
      creditPesewas: z.number().int(),
      runningBalancePesewas: z.number().int(),
    }),
  ),
});
export type PartyStatement = z.infer<typeof partyStatementSchema>;

export function partyTypeBadge(type: string): BadgeVariant {
  switch (type) {
    case "Customer":
      return "info";
    case "Vendor":
      return "warning";
    case "Both":
      return "success";
    default:
      return "secondary";
  }
}

/** Green above zero, red below: the list's and the detail's balance colours. */
export function balanceTone(pesewas: number): string {
  if (pesewas > 0) return "text-green-700 dark:text-green-400";
  if (pesewas < 0) return "text-destructive";
  return "";
}
