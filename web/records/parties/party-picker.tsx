import { pagedSearch, RecordPicker, type QuickCreate } from "@records/kit/record-picker";
import type { SearchPickerConfig } from "@ui/search-picker";
import { useParties } from "./party-data";
import type { Party, PartyType } from "./party-model";
import { PartyQuickCreateDialog } from "./party-quick-create";

export interface PartyPickerProps {
  /** The chosen party's id, "" for none. */
  value: string;
  /** Called with the chosen id and name; "" and "" when the choice is cleared. */
  onChange: (id: string, name: string) => void;
  /** The type offered and given to quick-created parties. */
  partyType?: PartyType;
  /** The chosen party's name, for a picker that opens on an existing choice. */
  initialName?: string;
  placeholder?: string;
  id?: string;
}

function partyConfig(type: PartyType): SearchPickerConfig<Party> {
  return {
    useSearch: pagedSearch(useParties, { type }),
    rowId: (party) => party.id,
    rowName: (party) => party.name,
    renderRow: (party) => (
      <>
        <span>{party.name}</span>
        {party.phone && <span className="text-muted-foreground">{party.phone}</span>}
      </>
    ),
    emptyText: "No results found",
  };
}

function quickCreate(type: PartyType): QuickCreate<Party> {
  const noun = type === "Vendor" ? "vendor" : "customer";
  return {
    label: (text) => `Create new ${noun} “${text}”`,
    dialog: ({ text, onClose, onCreated }) => (
      <PartyQuickCreateDialog
        open
        onOpenChange={(open) => !open && onClose()}
        partyType={type}
        initialName={text}
        onCreated={onCreated}
      />
    ),
  };
}

// One configuration per party type, made once: the picker calls the same search on every render.
const TYPES: readonly PartyType[] = ["Customer", "Vendor", "Both"];
const CONFIGS = new Map(TYPES.map((type) => [type, partyConfig(type)]));
const QUICK_CREATE = new Map(TYPES.map((type) => [type, quickCreate(type)]));

/**
 * Chooses a party by typing part of its name, or creates one on the spot. Document screens and
 * the party-price dialog use it.
 */
export function PartyPicker({
  value,
  onChange,
  partyType = "Customer",
  initialName,
  placeholder = "Search customer...",
  id,
}: PartyPickerProps) {
  return (
    <RecordPicker
      config={CONFIGS.get(partyType) ?? partyConfig(partyType)}
      quickCreate={QUICK_CREATE.get(partyType) ?? quickCreate(partyType)}
      id={id}
      value={value}
      displayName={initialName}
      placeholder={placeholder}
      onChoose={(party) => onChange(party.id, party.name)}
      onClear={() => onChange("", "")}
    />
  );
}
