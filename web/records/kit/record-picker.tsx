import { useState, type ReactNode } from "react";
import {
  SearchPicker,
  type SearchPickerConfig,
  type SearchPickerProps,
  type SearchResults,
} from "@ui/search-picker";

/** The rows a picker offers at most for one search. */
export const PICKER_PAGE_SIZE = 10;

/** A paged list read as the record hooks give it, with its switch. */
type PagedRead<Row, F> = (
  filters: F & { search: string; page: number; pageSize: number },
  enabled: boolean,
) => { data?: { rows: readonly Row[] } | null | undefined; isLoading: boolean };

/** A picker's search through a record list's read: the first page of what matches the text. */
export function pagedSearch<Row, F extends object>(
  useList: PagedRead<Row, F>,
  filters: F,
): (text: string, enabled: boolean) => SearchResults<Row> {
  return (search, enabled) => {
    const results = useList({ ...filters, search, pageSize: PICKER_PAGE_SIZE, page: 1 }, enabled);
    return { rows: results.data?.rows ?? [], isLoading: enabled && results.isLoading };
  };
}

/** Creating a record from the typed text, in a dialog of the record's own. */
export interface QuickCreate<Row> {
  /** The last option's words for the typed text. */
  label: (text: string) => string;
  dialog: (props: {
    text: string;
    onClose: () => void;
    onCreated: (row: Row) => void;
  }) => ReactNode;
}

export type RecordPickerProps<Row> = Omit<SearchPickerProps<Row>, "extra"> & {
  config: SearchPickerConfig<Row>;
  quickCreate?: QuickCreate<Row>;
};

/**
 * Chooses a record of one kind by typing part of its name (the search picker: arrows, Enter,
 * Escape), and with `quickCreate` makes one on the spot, which is then the choice.
 */
export function RecordPicker<Row>({
  config,
  quickCreate,
  displayName,
  value,
  onChoose,
  ...picker
}: RecordPickerProps<Row>) {
  // The text the quick creation started from, while its dialog is open.
  const [creating, setCreating] = useState<string | null>(null);
  const [created, setCreated] = useState({ id: "", name: "" });
  return (
    <>
      <SearchPicker
        {...picker}
        config={config}
        value={value}
        displayName={created.id !== "" && created.id === value ? created.name : displayName}
        onChoose={onChoose}
        {...(quickCreate ? { extra: { label: quickCreate.label, onSelect: setCreating } } : {})}
      />
      {quickCreate &&
        creating !== null &&
        quickCreate.dialog({
          text: creating,
          onClose: () => setCreating(null),
          onCreated: (row) => {
            setCreating(null);
            setCreated({ id: config.rowId(row), name: config.rowName(row) });
            onChoose(row);
          },
        })}
    </>
  );
}
