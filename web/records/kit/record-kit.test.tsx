import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { describe, expect, it, vi } from "vitest";
import { ENTITIES, type EntityType } from "@db/contract/entities.generated";
import { ConfirmDialogHost } from "@ui/confirm-dialog";
import type { DeleteMutation } from "@ui/record-list";
import type { SearchPickerConfig } from "@ui/search-picker";
import { RecordForm, type FieldKind, type FieldConfig, type RecordFormConfig } from "./record-form";
import { RecordListScreen, type ListParams, type RecordListConfig } from "./record-list-screen";
import { RecordPicker } from "./record-picker";

function Where() {
  return <output aria-label="path">{useLocation().pathname}</output>;
}

function inRouter(ui: React.ReactNode, path = "/") {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="*" element={ui} />
      </Routes>
      <Where />
      <ConfirmDialogHost />
    </MemoryRouter>,
  );
}

// ---- The form ----

interface Values {
  name: string;
  type: string;
  creditLimit: string;
  openingBalance: string;
  isDefault: boolean;
}

const START: Values = {
  name: "",
  type: "Customer",
  creditLimit: "",
  openingBalance: "0",
  isDefault: false,
};

const FORM: RecordFormConfig<Values, { name: string }, { groups: boolean }> = {
  entity: "party",
  idPrefix: "t",
  title: { create: "New Thing", edit: "Edit Thing" },
  submit: { create: "Create Thing", edit: "Save Changes" },
  width: "max-w-xl",
  check: (values) =>
    values.name.trim() === ""
      ? { errors: { name: "Name is required" } }
      : { request: { name: values.name.trim() }, errors: {} },
  sections: [
    {
      title: "Basic",
      fields: [
        { name: "name", label: "Name *", clearsError: true },
        { name: "type", label: "Type *" },
        {
          name: "creditLimit",
          wire: "creditLimitPesewas",
          label: "Credit Limit",
          shown: ({ extra }) => extra.groups,
        },
        {
          name: "openingBalance",
          wire: "openingBalancePesewas",
          label: "Opening",
          fixedAfterCreation: "Fixed after creation.",
        },
        { name: "isDefault", kind: "flag", label: "Default" },
      ],
    },
  ],
};

/** A form of one field of `entity`, typing "value". */
function renderOneField(field: FieldConfig<{ value: string }>, entity: EntityType) {
  const config: RecordFormConfig<{ value: string }, null> = {
    entity,
    idPrefix: "one",
    title: { create: "New", edit: "Edit" },
    submit: { create: "Create", edit: "Save" },
    width: "max-w-xl",
    check: () => ({ errors: {} }),
    sections: [{ title: "One", fields: [field] }],
  };
  return render(
    <RecordForm
      config={config}
      initial={{ value: "" }}
      editing={false}
      extra={undefined}
      saving={false}
      onSave={() => undefined}
    />,
  );
}

function renderForm(editing: boolean, groups = true) {
  const onSave = vi.fn();
  const onCancel = vi.fn();
  inRouter(
    <RecordForm
      config={FORM}
      initial={START}
      editing={editing}
      extra={{ groups }}
      saving={false}
      onSave={onSave}
      onCancel={onCancel}
    />,
  );
  return { onSave, onCancel };
}

describe("the record form", () => {
  it.each<{ what: string; label: string; expected: Record<string, string | null> }>([
    {
      what: "money as an amount of 0 or more in hundredths",
      label: "Credit Limit",
      expected: { type: "number", step: "0.01", min: "0", inputmode: "decimal" },
    },
    {
      what: "a fixed value as a disabled field on edit, with its hint",
      label: "Opening",
      expected: { type: "number", disabled: "" },
    },
  ])("types $what", ({ label, expected }) => {
    renderForm(true);
    const input = screen.getByLabelText(label);
    for (const [attribute, value] of Object.entries(expected))
      expect(input.getAttribute(attribute)).toBe(value);
    if (label === "Opening") expect(screen.getByText("Fixed after creation.")).toBeTruthy();
  });

  it("offers the contract's one-of list for a choice and a checkbox for a flag", () => {
    renderForm(false);
    expect(screen.getByLabelText("Type *").getAttribute("role")).toBe("combobox");
    expect(screen.getByLabelText("Default").getAttribute("role")).toBe("checkbox");
    // A value fixed after creation is typed while creating.
    expect(screen.getByLabelText("Opening").hasAttribute("disabled")).toBe(false);
    expect(screen.queryByText("Fixed after creation.")).toBeNull();
  });

  it("leaves out a field its screen hides", () => {
    renderForm(false, false);
    expect(screen.queryByLabelText("Credit Limit")).toBeNull();
  });

  it("shows the check's errors and saves nothing; typing takes the error away; then saves", () => {
    const { onSave, onCancel } = renderForm(false);
    fireEvent.click(screen.getByRole("button", { name: "Create Thing" }));
    expect(screen.getByText("Name is required")).toBeTruthy();
    expect(screen.getByLabelText("Name *").getAttribute("aria-invalid")).toBe("true");
    expect(onSave).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText("Name *"), { target: { value: " Ama " } });
    expect(screen.queryByText("Name is required")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Create Thing" }));
    expect(onSave).toHaveBeenCalledWith({ name: "Ama" });
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledOnce();
  });

  it("has a control for every kind a contract field can have", () => {
    // Lines have a table of their own and references the options their screen reads.
    const own: readonly FieldKind[] = ["lines", "reference"];
    const fields = Object.keys(ENTITIES).flatMap((entity) =>
      ENTITIES[entity as EntityType].fields
        .filter((field) => !own.includes(field.kind))
        .map((field) => ({ entity: entity as EntityType, wire: field.wire })),
    );
    for (const { entity, wire } of fields) {
      const { unmount } = renderOneField({ name: "value", wire, label: wire }, entity);
      expect(screen.getByLabelText(wire), `${entity}.${wire}`).toBeTruthy();
      unmount();
    }
  });

  it("refuses a field the contract does not list and that names no kind", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderOneField({ name: "value", label: "Nickname" }, "party")).toThrow(
      'The field "value" has no kind',
    );
  });
});

// ---- The list ----

interface Row {
  id: string;
  name: string;
}

const ROWS: Row[] = Array.from({ length: 3 }, (_, i) => ({ id: `r${i}`, name: `Row ${i}` }));

function listConfig(asked: ListParams[], remove: DeleteMutation) {
  const refetch = vi.fn();
  const config: RecordListConfig<Row> = {
    title: "Things",
    create: { label: "New Thing", to: "/things/new" },
    search: { placeholder: "Search things..." },
    filters: [
      {
        kind: "select",
        name: "kind",
        label: "Kind",
        all: { value: "all", label: "All kinds" },
        options: [{ value: "big", label: "big" }],
        width: "w-40",
      },
      { kind: "toggle", name: "lowOnly", label: "Low" },
    ],
    useRows: (params) => {
      asked.push(params);
      return {
        data: { rows: ROWS, meta: { page: params.page, totalPages: 3, totalCount: 60 } },
        isLoading: false,
        error: null,
        refetch,
      };
    },
    rowKey: (r) => r.id,
    rowName: (r) => r.name,
    rowPath: (r) => `/things/${r.id}`,
    editPath: (r) => `/things/${r.id}/edit`,
    columns: [{ key: "name", header: "Name", cell: (r) => r.name }],
    remove: {
      useMutation: () => remove,
      title: (r) => `Delete "${r.name}"?`,
      done: "Thing deleted",
      refetch: true,
    },
    rowActions: {
      style: "icons",
      actions: [
        { label: "Edit", does: "edit" },
        { label: "Delete", does: "remove", shown: (r) => r.id !== "r2" },
      ],
    },
    empty: "No things.",
  };
  return { config, refetch };
}

describe("the record list screen", () => {
  it("asks for the first page again whenever the search or a filter changes, with only the filters that filter", () => {
    const asked: ListParams[] = [];
    const { config } = listConfig(asked, { mutate: vi.fn() });
    inRouter(<RecordListScreen config={config} />);
    const last = () => asked[asked.length - 1];
    expect(last()).toEqual({ page: 1, pageSize: 20, search: "", filters: {} });

    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(last()?.page).toBe(2);
    fireEvent.click(screen.getByRole("button", { name: "Low" }));
    expect(last()).toEqual({ page: 1, pageSize: 20, search: "", filters: { lowOnly: true } });

    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    const search = screen.getByPlaceholderText("Search things...");
    fireEvent.change(search, { target: { value: "ama" } });
    fireEvent.keyDown(search, { key: "Enter" });
    expect(last()).toEqual({ page: 1, pageSize: 20, search: "ama", filters: { lowOnly: true } });

    fireEvent.click(screen.getByRole("button", { name: "Low" }));
    expect(last()?.filters).toEqual({});
  });

  it("opens a row with a click or Enter, and its edit page from its button without opening the row", () => {
    const { config } = listConfig([], { mutate: vi.fn() });
    inRouter(<RecordListScreen config={config} />);
    const row = (name: string) => screen.getByText(name).closest("tr") as HTMLElement;
    fireEvent.click(row("Row 0"));
    expect(screen.getByLabelText("path").textContent).toBe("/things/r0");
    fireEvent.keyDown(row("Row 2"), { key: "Enter" });
    expect(screen.getByLabelText("path").textContent).toBe("/things/r2");
    fireEvent.click(screen.getByRole("button", { name: "Edit Row 1" }));
    expect(screen.getByLabelText("path").textContent).toBe("/things/r1/edit");
  });

  it("removes a row only after the confirmation, then says so and reads the list again", async () => {
    const mutate = vi.fn<DeleteMutation["mutate"]>((_id, handlers) => handlers.onSuccess());
    const { config, refetch } = listConfig([], { mutate });
    inRouter(<RecordListScreen config={config} />);
    // The last row offers no removal.
    expect(screen.queryByRole("button", { name: "Delete Row 2" })).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Delete Row 0" }));
    let dialog = await screen.findByRole("alertdialog");
    expect(dialog.textContent).toContain('Delete "Row 0"?');
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(mutate).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "Delete Row 0" }));
    dialog = await screen.findByRole("alertdialog");
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(mutate).toHaveBeenCalledOnce());
    expect(mutate.mock.calls[0]?.[0]).toBe("r0");
    expect(refetch).toHaveBeenCalledOnce();
    expect(screen.getByLabelText("path").textContent).toBe("/");
  });

  it.each([
    { what: "loading", read: { isLoading: true, error: null }, says: "Loading..." },
    { what: "failed", read: { isLoading: false, error: new Error("Offline") }, says: "Offline" },
    { what: "empty", read: { isLoading: false, error: null, data: [] }, says: "No things." },
  ])("shows its state while $what", ({ read, says }) => {
    const { config } = listConfig([], { mutate: vi.fn() });
    inRouter(
      <RecordListScreen config={{ ...config, useRows: () => ({ ...read, refetch: vi.fn() }) }} />,
    );
    expect(screen.getByText(says)).toBeTruthy();
  });
});

// ---- The picker ----

interface Named {
  id: string;
  name: string;
}

const NAMED: SearchPickerConfig<Named> = {
  useSearch: () => ({ rows: [], isLoading: false }),
  rowId: (row) => row.id,
  rowName: (row) => row.name,
  renderRow: (row) => <span>{row.name}</span>,
  emptyText: "Nothing found",
};

function QuickPicker({ onChoose }: { onChoose: (row: Named) => void }) {
  const [value, setValue] = useState("");
  return (
    <RecordPicker
      config={NAMED}
      value={value}
      placeholder="Search..."
      label="Thing"
      onChoose={(row) => {
        setValue(row.id);
        onChoose(row);
      }}
      onClear={() => setValue("")}
      quickCreate={{
        label: (text) => `Create “${text}”`,
        dialog: ({ text, onCreated }) => (
          <button type="button" onClick={() => onCreated({ id: "new-1", name: `${text} Ltd` })}>
            Save new
          </button>
        ),
      }}
    />
  );
}

describe("the record picker's quick creation", () => {
  it("opens its dialog on the typed text and makes the created record the choice", async () => {
    vi.useFakeTimers();
    try {
      const onChoose = vi.fn();
      render(<QuickPicker onChoose={onChoose} />);
      const input = screen.getByLabelText("Thing");
      fireEvent.change(input, { target: { value: "Kofi" } });
      act(() => vi.advanceTimersByTime(300));
      fireEvent.keyDown(input, { key: "Enter" });
      fireEvent.click(screen.getByRole("button", { name: "Save new" }));
      expect(onChoose).toHaveBeenCalledWith({ id: "new-1", name: "Kofi Ltd" });
      expect((input as HTMLInputElement).value).toBe("Kofi Ltd");
      expect(screen.queryByRole("button", { name: "Save new" })).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});
