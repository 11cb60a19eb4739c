import type { FormSection } from "@records/kit/record-form";
import type { ItemFormValues } from "./item-form";
import { DOSAGE_FORMS, DRUG_SCHEDULES, STORAGE_CONDITIONS } from "./item-model";

/** What the item form's overrides read beside the values. */
export interface ItemFormData {
  /** The stored item's id when editing. */
  id: string | undefined;
  /** The company's business type is "Pharmacy". */
  pharmacy: boolean;
}

// The optional choices of the pharmacy card keep "" for "not chosen"; the control shows it as
// this option, since its own empty value means no selection at all.
const NOT_SET = { value: "unset", label: "Not set" };
const SCHEDULE_LABELS: Record<(typeof DRUG_SCHEDULES)[number], string> = {
  None: "None",
  OTC: "OTC",
  PrescriptionOnly: "Prescription Only",
  Controlled: "Controlled",
};
const STORAGE_LABELS: Record<(typeof STORAGE_CONDITIONS)[number], string> = {
  RoomTemperature: "Room Temperature",
  Refrigerated: "Refrigerated",
  Frozen: "Frozen",
  ControlledRoom: "Controlled Room",
};
const SCHEDULE_OPTIONS = DRUG_SCHEDULES.map((value) => ({ value, label: SCHEDULE_LABELS[value] }));
const DOSAGE_OPTIONS = DOSAGE_FORMS.map((value) => ({ value, label: value }));
const STORAGE_OPTIONS = STORAGE_CONDITIONS.map((value) => ({
  value,
  label: STORAGE_LABELS[value],
}));

/** The item form's "Pharmacy Details" card, shown for pharmacies only. */
export const PHARMACY_DETAILS: FormSection<ItemFormValues, ItemFormData> = {
  title: "Pharmacy Details",
  shown: ({ extra }) => extra.pharmacy,
  fields: [
    { name: "drugSchedule", label: "Drug Schedule", options: SCHEDULE_OPTIONS },
    { name: "requiresPrescription", label: "Requires Prescription", control: "yesNo" },
    { name: "genericName", label: "Generic Name", placeholder: "e.g. Paracetamol" },
    { name: "manufacturer", label: "Manufacturer" },
    { name: "dosageForm", label: "Dosage Form", blank: NOT_SET, options: DOSAGE_OPTIONS },
    { name: "strength", label: "Strength", placeholder: "e.g. 500mg" },
    { name: "nhiaCode", label: "NHIA Code" },
    {
      name: "storageCondition",
      label: "Storage Condition",
      blank: NOT_SET,
      options: STORAGE_OPTIONS,
    },
  ],
};
