import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { DataTable, type Column } from "@ui/data-table";
import { SearchInput } from "@ui/search-input";

interface Row {
  id: string;
  name: string;
}

const COLUMNS: Column<Row>[] = [{ key: "name", header: "Name", cell: (row) => row.name }];
const ROWS: Row[] = [
  { id: "1", name: "Ama" },
  { id: "2", name: "Kofi" },
];

describe("DataTable", () => {
  it("makes rows that open reachable with Tab and opened with Enter, but not their buttons' Enter", async () => {
    const onRowClick = vi.fn();
    const onMenu = vi.fn();
    const columns: Column<Row>[] = [
      ...COLUMNS,
      {
        key: "menu",
        header: "",
        // As the record lists' row menu does, the button keeps its clicks from the row.
        cell: (row) => (
          <button
            type="button"
            onClick={(event) => {
              event.stopPropagation();
              onMenu(row.id);
            }}
          >{`Actions for ${row.name}`}</button>
        ),
      },
    ];
    render(
      <DataTable columns={columns} rows={ROWS} rowKey={(r) => r.id} onRowClick={onRowClick} />,
    );
    const user = userEvent.setup();
    const rows = screen.getAllByRole("row").slice(1);
    await user.tab();
    expect(document.activeElement).toBe(rows[0]);
    await user.keyboard("{Enter}");
    expect(onRowClick).toHaveBeenLastCalledWith(ROWS[0]);
    await user.tab();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Actions for Ama" }));
    await user.keyboard("{Enter}");
    expect(onMenu).toHaveBeenCalledWith("1");
    expect(onRowClick).toHaveBeenCalledTimes(1);
    await user.tab();
    expect(document.activeElement).toBe(rows[1]);
    await user.keyboard("{Enter}");
    expect(onRowClick).toHaveBeenLastCalledWith(ROWS[1]);
  });

  it("leaves rows that open nothing out of the tab order", () => {
    render(<DataTable columns={COLUMNS} rows={ROWS} rowKey={(r) => r.id} />);
    for (const row of screen.getAllByRole("row")) expect(row.getAttribute("tabindex")).toBeNull();
  });

  it("shows the pager text and moves between pages, each button stopping at its end", () => {
    const onPageChange = vi.fn();
    const { rerender } = render(
      <DataTable
        columns={COLUMNS}
        rows={ROWS}
        rowKey={(r) => r.id}
        paging={{ page: 1, totalPages: 3, totalCount: 45, onPageChange }}
      />,
    );
    expect(screen.getByText("Showing page 1 of 3 (45 total)")).toBeTruthy();
    const previous = () => screen.getByRole("button", { name: "Previous" }) as HTMLButtonElement;
    const next = () => screen.getByRole("button", { name: "Next" }) as HTMLButtonElement;
    expect(previous().disabled).toBe(true);
    fireEvent.click(next());
    expect(onPageChange).toHaveBeenCalledWith(2);
    rerender(
      <DataTable
        columns={COLUMNS}
        rows={ROWS}
        rowKey={(r) => r.id}
        paging={{ page: 3, totalPages: 3, totalCount: 45, onPageChange }}
      />,
    );
    expect(next().disabled).toBe(true);
    expect(previous().disabled).toBe(false);
  });

  it.each([
    [{ isLoading: true }, "Loading..."],
    [{ error: "Failed to fetch parties" }, "Failed to fetch parties"],
    [{ rows: [] as Row[], empty: "No parties yet." }, "No parties yet."],
  ])("shows %j in place of the rows and no pager", (props, text) => {
    render(
      <DataTable
        columns={COLUMNS}
        rows={ROWS}
        rowKey={(r) => r.id}
        paging={{ page: 1, totalPages: 2, totalCount: 30, onPageChange: () => {} }}
        {...props}
      />,
    );
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByRole("table")).toBeNull();
    expect(screen.queryByText(/Showing page/)).toBeNull();
  });

  it("hands the clicked row out and hides the pager on a single page", () => {
    const onRowClick = vi.fn();
    render(
      <DataTable
        columns={COLUMNS}
        rows={ROWS}
        rowKey={(r) => r.id}
        onRowClick={onRowClick}
        paging={{ page: 1, totalPages: 1, totalCount: 2, onPageChange: () => {} }}
      />,
    );
    fireEvent.click(screen.getByText("Kofi"));
    expect(onRowClick).toHaveBeenCalledWith(ROWS[1]);
    expect(screen.queryByText(/Showing page/)).toBeNull();
  });
});

describe("SearchInput", () => {
  it("applies the trimmed text on Enter only, and clearing applies at once", () => {
    const onSearch = vi.fn();
    render(<SearchInput value="" onSearch={onSearch} placeholder="Search parties..." />);
    const box = screen.getByLabelText("Search parties...");
    fireEvent.change(box, { target: { value: " ama " } });
    expect(onSearch).not.toHaveBeenCalled();
    fireEvent.keyDown(box, { key: "Enter" });
    expect(onSearch).toHaveBeenLastCalledWith("ama");
    fireEvent.click(screen.getByRole("button", { name: "Clear search" }));
    expect(onSearch).toHaveBeenLastCalledWith("");
    expect((box as HTMLInputElement).value).toBe("");
  });
});
