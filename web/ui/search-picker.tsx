import { Command } from "cmdk";
import { XIcon } from "lucide-react";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { Input } from "@ui/input";

export const SEARCH_PICKER_DEBOUNCE_MS = 300;

/** What one search gives the picker. */
export interface SearchResults<Row> {
  rows: readonly Row[];
  isLoading: boolean;
}

/** What a kind of record needs to be picked by search. Built once per kind, at module level. */
export interface SearchPickerConfig<Row> {
  /**
   * The read for the settled text, called on every render of the picker (so a hook); it asks
   * nothing while `enabled` is false.
   */
  useSearch: (text: string, enabled: boolean) => SearchResults<Row>;
  rowId: (row: Row) => string;
  rowName: (row: Row) => string;
  renderRow: (row: Row) => ReactNode;
  /** Said when nothing matches. */
  emptyText: string;
}

/** A last option made from the typed text, such as creating a record of that name. */
export interface ExtraOption {
  label: (text: string) => string;
  onSelect: (text: string) => void;
}

export interface SearchPickerProps<Row> {
  config: SearchPickerConfig<Row>;
  /** The chosen record's id, "" for none. */
  value: string;
  /** The name of a record chosen elsewhere (an edited document's party, one created here). */
  displayName?: string | undefined;
  onChoose: (row: Row) => void;
  onClear: () => void;
  extra?: ExtraOption | undefined;
  placeholder: string;
  disabled?: boolean;
  id?: string | undefined;
  /** The input's name where no label element points at it. */
  label?: string | undefined;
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

// The keys the command list acts on; while the list is closed they belong to the input.
const LIST_KEYS = new Set(["ArrowDown", "ArrowUp", "Home", "End", "Enter"]);
const LIST_CTRL_KEYS = new Set(["n", "j", "p", "k"]);
const EXTRA_OPTION = "extra-option";

/**
 * Chooses a record by typing part of its name: 300 ms after the typing stops the search runs and
 * a list drops down, walked with the arrow keys, chosen with Enter (or a mouse-down, which keeps
 * the focus in the input) and closed with Escape, a click outside or leaving the field. Typing
 * over a choice clears it. The list is a cmdk command list, which keeps the highlighted option
 * and tells assistive technology about it.
 */
export function SearchPicker<Row>({
  config,
  value,
  displayName,
  onChoose,
  onClear,
  extra,
  placeholder,
  disabled = false,
  id,
  label,
}: SearchPickerProps<Row>) {
  const [text, setText] = useState("");
  // The last choice made here; a choice made elsewhere comes as `value` and `displayName`.
  const [chosen, setChosen] = useState({ id: "", name: "" });
  const [open, setOpen] = useState(false);
  // The highlighted option's value, held here: cmdk then tells the input which option it is.
  const [highlight, setHighlight] = useState("");
  const root = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  // cmdk names the list and its options itself; the input points at them.
  const [list, setList] = useState<HTMLDivElement | null>(null);
  const listRef = useCallback((element: HTMLDivElement | null) => setList(element), []);
  const selectedName = value === "" ? "" : chosen.id === value ? chosen.name : (displayName ?? "");
  const selected = selectedName !== "";
  const typedText = text.trim();
  const search = useDebounced(typedText, SEARCH_PICKER_DEBOUNCE_MS);
  const listShown = open && !selected && typedText !== "";
  const results = config.useSearch(search, listShown && search !== "");
  // Waiting for the typing to settle counts as searching too.
  const loading = search !== typedText || results.isLoading;
  // The options in order; a highlight that is not among them (a new search came) moves to the first.
  const options = loading
    ? []
    : [...results.rows.map(config.rowId), ...(extra ? [EXTRA_OPTION] : [])];
  const highlighted = options.includes(highlight) ? highlight : (options[0] ?? "");

  // The highlighted option's element exists only once it is committed, so the input is told
  // after each commit.
  useLayoutEffect(() => {
    const active = listShown ? optionId(list, highlighted) : undefined;
    if (active) input.current?.setAttribute("aria-activedescendant", active);
    else input.current?.removeAttribute("aria-activedescendant");
  });

  useEffect(() => {
    const close = (event: globalThis.MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, []);

  const choose = (row: Row) => {
    setChosen({ id: config.rowId(row), name: config.rowName(row) });
    setText("");
    setOpen(false);
    onChoose(row);
  };

  const typed = (next: string) => {
    if (selected) {
      setChosen({ id: "", name: "" });
      onClear();
    }
    setText(next);
    setOpen(next.trim() !== "");
  };

  const keyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!listShown) {
      const arrow = event.key === "ArrowDown" || event.key === "ArrowUp";
      if (arrow && !selected && typedText !== "") {
        event.preventDefault();
        setOpen(true);
      }
      if (LIST_KEYS.has(event.key) || (event.ctrlKey && LIST_CTRL_KEYS.has(event.key)))
        event.stopPropagation();
      return;
    }
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
    }
  };

  // Chosen on mouse-down, before the input loses its focus.
  const onPress = (action: () => void) => (event: MouseEvent) => {
    event.preventDefault();
    action();
  };

  return (
    <Command
      ref={root}
      shouldFilter={false}
      value={highlighted}
      onValueChange={setHighlight}
      className="relative"
      onBlur={(event) => {
        if (!root.current?.contains(event.relatedTarget as Node | null)) setOpen(false);
      }}
    >
      <PickerInput
        inputRef={input}
        id={id}
        aria-label={label}
        expanded={listShown}
        listId={list?.id}
        placeholder={placeholder}
        disabled={disabled}
        value={selected ? selectedName : text}
        onValueChange={typed}
        onKeyDown={keyDown}
        onFocus={() => setOpen(!selected && typedText !== "")}
        className={selected ? "pr-8" : undefined}
      />
      {selected && !disabled && (
        <button
          type="button"
          aria-label="Clear selection"
          // Typing over a choice replaces it, so the tab order skips this button.
          tabIndex={-1}
          className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm text-muted-foreground hover:text-foreground"
          onClick={() => {
            setChosen({ id: "", name: "" });
            setText("");
            onClear();
            input.current?.focus();
          }}
        >
          <XIcon className="size-4" />
        </button>
      )}
      {listShown && (
        <Command.List
          ref={listRef}
          label={placeholder}
          className="absolute z-40 mt-1 max-h-72 w-full overflow-auto rounded-md border border-border bg-background p-1 text-sm shadow-md"
        >
          {loading ? (
            <div className="px-2 py-1.5 text-muted-foreground">Searching...</div>
          ) : (
            <>
              {results.rows.length === 0 && (
                <div className="px-2 py-1.5 text-muted-foreground">{config.emptyText}</div>
              )}
              {results.rows.map((row) => (
                <Command.Item
                  key={config.rowId(row)}
                  value={config.rowId(row)}
                  onSelect={() => choose(row)}
                  onMouseDown={onPress(() => choose(row))}
                  className="flex cursor-pointer items-center justify-between gap-2 rounded-sm px-2 py-1.5 hover:bg-muted data-[selected=true]:bg-muted"
                >
                  {config.renderRow(row)}
                </Command.Item>
              ))}
              {extra && (
                <Command.Item
                  value={EXTRA_OPTION}
                  onSelect={() => {
                    setOpen(false);
                    extra.onSelect(typedText);
                  }}
                  onMouseDown={onPress(() => {
                    setOpen(false);
                    extra.onSelect(typedText);
                  })}
                  className="cursor-pointer rounded-sm px-2 py-1.5 font-medium text-primary hover:bg-muted data-[selected=true]:bg-muted"
                >
                  {extra.label(typedText)}
                </Command.Item>
              )}
            </>
          )}
        </Command.List>
      )}
    </Command>
  );
}

interface PickerInputProps {
  inputRef: RefObject<HTMLInputElement | null>;
  id: string | undefined;
  "aria-label": string | undefined;
  expanded: boolean;
  listId: string | undefined;
  placeholder: string;
  disabled: boolean;
  value: string;
  onValueChange: (text: string) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
  onFocus: () => void;
  className: string | undefined;
}

/** The element id cmdk gave the option of `value`; options are rendered before they are highlighted. */
function optionId(list: HTMLDivElement | null, value: string): string | undefined {
  if (!list || value === "") return undefined;
  const options = list.querySelectorAll<HTMLElement>("[cmdk-item]");
  return [...options].find((option) => option.dataset["value"] === value)?.id;
}

/**
 * The picker's own input inside the command list: cmdk's would take over the id that the form's
 * label points at.
 */
function PickerInput({ inputRef, expanded, listId, onValueChange, ...props }: PickerInputProps) {
  return (
    <Input
      ref={inputRef}
      role="combobox"
      aria-autocomplete="list"
      aria-expanded={expanded}
      aria-controls={expanded ? listId : undefined}
      autoComplete="off"
      onChange={(event) => onValueChange(event.target.value)}
      {...props}
    />
  );
}
