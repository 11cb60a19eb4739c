import { useState } from "react";
import { SearchPicker, type SearchPickerConfig } from "@ui/search-picker";
import { useParties } from "./party-data";
import type { Party, PartyType } from "./party-model";
import { PartyQuickCreateDialog } from "./party-quick-create";

export const PICKER_PAGE_SIZE = 10;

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
    useSearch: (search, enabled) => {
      const results = useParties({ search, type, pageSize: PICKER_PAGE_SIZE, page: 1 }, enabled);
      return { rows: results.data?.rows ?? [], isLoading: enabled && results.isLoading };
    },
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

// One configuration per party type, made once: the picker calls the same search on every render.
const CONFIGS: Record<PartyType, SearchPickerConfig<Party>> = {
  Customer: partyConfig("Customer"),
  Vendor: partyConfig("Vendor"),
  Both: partyConfig("Both"),
};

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
  // The text the quick creation started from, while its dialog is open.
  const [creating, setCreating] = useState<string | null>(null);
  const [created, setCreated] = useState({ id: "", name: "" });
  const noun = partyType === "Vendor" ? "vendor" : "customer";
  return (
    <>
      <SearchPicker
        config={CONFIGS[partyType]}
        id={id}
        value={value}
        displayName={created.id !== "" && created.id === value ? created.name : initialName}
        placeholder={placeholder}
        onChoose={(party) => onChange(party.id, party.name)}
        onClear={() => onChange("", "")}
        extra={{ label: (text) => `Create new ${noun} “${text}”`, onSelect: setCreating }}
      />
      {creating !== null && (
        <PartyQuickCreateDialog
          open
          onOpenChange={(open) => setCreating(open ? creating : null)}
          partyType={partyType}
          initialName={creating}
          onCreated={(party) => {
            setCreating(null);
            setCreated({ id: party.id, name: party.name });
            onChange(party.id, party.name);
          }}
        />
      )}
    </>
  );
}
