import { XIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { Input } from "@ui/input";
import { useParties } from "./party-data";
import type { PartyType } from "./party-model";
import { PartyQuickCreateDialog } from "./party-quick-create";

export const PICKER_DEBOUNCE_MS = 300;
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

/** Waits until `value` has stopped changing for `ms`. */
function useDebounced(value: string, ms: number): string {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(timer);
  }, [value, ms]);
  return settled;
}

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
  const [text, setText] = useState("");
  // The last choice made here; a choice made elsewhere comes as `value` and `initialName`.
  const [chosen, setChosen] = useState({ id: "", name: "" });
  const [open, setOpen] = useState(false);
  const [creating, setCreating] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const selectedName = value === "" ? "" : chosen.id === value ? chosen.name : (initialName ?? "");
  const selected = selectedName !== "";
  const search = useDebounced(text.trim(), PICKER_DEBOUNCE_MS);
  const searching = open && !selected && search !== "";
  const results = useParties(
    { search, type: partyType, pageSize: PICKER_PAGE_SIZE, page: 1 },
    searching,
  );

  useEffect(() => {
    const close = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, []);

  const choose = (partyId: string, name: string) => {
    setChosen({ id: partyId, name });
    setText("");
    setOpen(false);
    onChange(partyId, name);
  };

  const typed = (next: string) => {
    if (selected) {
      setChosen({ id: "", name: "" });
      onChange("", "");
    }
    setText(next);
    setOpen(next.trim() !== "");
  };

  // Waiting for the typing to settle counts as searching too.
  const loading = search !== text.trim() || (searching && results.isLoading);
  const rows = results.data?.rows ?? [];
  const noun = partyType === "Vendor" ? "vendor" : "customer";

  return (
    <div ref={root} className="relative">
      <Input
        id={id}
        role="combobox"
        aria-expanded={open && !selected}
        autoComplete="off"
        placeholder={placeholder}
        value={selected ? selectedName : text}
        onChange={(e) => typed(e.target.value)}
        onFocus={() => setOpen(!selected && text.trim() !== "")}
        className={selected ? "pr-8" : undefined}
      />
      {selected && (
        <button
          type="button"
          aria-label="Clear selection"
          className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm text-muted-foreground hover:text-foreground"
          onClick={() => {
            setChosen({ id: "", name: "" });
            setText("");
            onChange("", "");
          }}
        >
          <XIcon className="size-4" />
        </button>
      )}
      {open && !selected && text.trim() !== "" && (
        <ul
          role="listbox"
          className="absolute z-40 mt-1 max-h-72 w-full overflow-auto rounded-md border border-border bg-background p-1 text-sm shadow-md"
        >
          {loading ? (
            <li className="px-2 py-1.5 text-muted-foreground">Searching...</li>
          ) : (
            <>
              {rows.length === 0 && (
                <li className="px-2 py-1.5 text-muted-foreground">No results found</li>
              )}
              {rows.map((party) => (
                <li
                  key={party.id}
                  role="option"
                  aria-selected={false}
                  className="flex cursor-pointer justify-between gap-2 rounded-sm px-2 py-1.5 hover:bg-muted"
                  // Chosen on mouse-down, before the input loses its focus.
                  onMouseDown={(event) => {
                    event.preventDefault();
                    choose(party.id, party.name);
                  }}
                >
                  <span>{party.name}</span>
                  {party.phone && <span className="text-muted-foreground">{party.phone}</span>}
                </li>
              ))}
              <li
                role="option"
                aria-selected={false}
                className="cursor-pointer rounded-sm px-2 py-1.5 font-medium text-primary hover:bg-muted"
                onMouseDown={(event) => {
                  event.preventDefault();
                  setOpen(false);
                  setCreating(true);
                }}
              >
                {`Create new ${noun} “${text.trim()}”`}
              </li>
            </>
          )}
        </ul>
      )}
      {creating && (
        <PartyQuickCreateDialog
          open
          onOpenChange={setCreating}
          partyType={partyType}
          initialName={text.trim()}
          onCreated={(party) => {
            setCreating(false);
            choose(party.id, party.name);
          }}
        />
      )}
    </div>
  );
}
