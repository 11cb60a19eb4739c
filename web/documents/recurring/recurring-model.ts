import { z } from "zod";

/** A recurring invoice as the service answers it (always in GHS). */

const optionalText = z.string().optional().catch(undefined);

export const recurringLineSchema = z.object({
  id: z.string().catch(""),
  itemId: optionalText,
  description: z.string().catch(""),
  quantity: z.number().catch(0),
  unitPricePesewas: z.number().int().catch(0),
  discountPesewas: z.number().int().catch(0),
  taxRate: z.string().catch("Standard"),
});
export type RecurringLine = z.infer<typeof recurringLineSchema>;

export const recurringInvoiceSchema = z.object({
  id: z.string(),
  partyId: z.string().catch(""),
  partyName: z.string().catch(""),
  dayOfMonth: z.number().int(),
  startDate: z.string().catch(""),
  endDate: optionalText,
  dueDateDaysAfter: z.number().int().catch(30),
  isActive: z.boolean(),
  /** Absent once the schedule is over (its next issue would fall after the end date). */
  nextRunDate: optionalText,
  lastRunDate: optionalText,
  invoicesGenerated: z.number().int().catch(0),
  totalPesewas: z.number().int().catch(0),
  discountPesewas: z.number().int().catch(0),
  notes: optionalText,
  termsAndConditions: optionalText,
  lineItems: z.array(recurringLineSchema).catch([]),
});
export type RecurringInvoice = z.infer<typeof recurringInvoiceSchema>;

/** What create and edit send. */
export interface RecurringRequest {
  partyId: string;
  dayOfMonth: number;
  startDate: string;
  endDate?: string;
  dueDateDaysAfter: number;
  lineItems: RecurringRequestLine[];
  notes?: string;
  termsAndConditions?: string;
  discountPesewas: number;
}

export interface RecurringRequestLine {
  itemId?: string;
  description: string;
  quantity: number;
  unitPricePesewas: number;
  discountPesewas: number;
  taxRate: string;
}

/** The line's amount before levies: quantity × unit price rounded, less the line discount. */
export function lineNetPesewas(line: RecurringLine): number {
  return Math.round(line.quantity * line.unitPricePesewas) - line.discountPesewas;
}
