import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PermissionsProvider } from "@team/permissions-context";
import { ThemeProvider } from "@ui/theme";
import { Toaster } from "@ui/toaster";
import { PartyPicker } from "./party-picker";

// The picker on the service path (the company database is not ready in these tests): the
// session's client answers the calls.
const calls: { method: string; path: string; body?: unknown }[] = [];
vi.mock("@api/session", () => ({
  apiClient: {
    get: (path: string) => {
      calls.push({ method: "GET", path });
      const search = new URL(path, "http://x").searchParams.get("search") ?? "";
      const rows = ["Ama Mensah", "Amos Boateng"]
        .filter((name) => name.toLowerCase().includes(search.toLowerCase()))
        .map((name, i) => ({ id: `p${i}`, name, type: "Customer", phone: "0244000000" }));
      return Promise.resolve({
        success: true,
        data: rows,
        errors: [],
        meta: { page: 1, pageSize: 10, totalCount: rows.length, totalPages: 1 },
      });
    },
    post: (path: string, body: Record<string, unknown>) => {
      calls.push({ method: "POST", path, body });
      if (body["name"] === "Refused") {
        return Promise.resolve({
          success: false,
          errors: [
            { code: "FORBIDDEN", message: "You do not have permission to perform this action." },
          ],
        });
      }
      return Promise.resolve({ success: true, data: { id: "new-1", ...body }, errors: [] });
    },
    put: () => Promise.reject(new Error("unused")),
    delete: () => Promise.reject(new Error("unused")),
  },
}));

function Harness({ onChange }: { onChange: (id: string, name: string) => void }) {
  const [value, setValue] = useState("");
  return (
    <PartyPicker
      value={value}
      onChange={(id, name) => {
        setValue(id);
        onChange(id, name);
      }}
    />
  );
}

function renderPicker() {
  const onChange = vi.fn();
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={cache}>
      <ThemeProvider>
        <PermissionsProvider permissions={new Set()}>
          <Harness onChange={onChange} />
        </PermissionsProvider>
        <Toaster />
      </ThemeProvider>
    </QueryClientProvider>,
  );
  return { onChange, input: screen.getByRole("combobox") };
}

beforeEach(() => {
  calls.length = 0;
  vi.useFakeTimers({ shouldAdvanceTime: true });
});
afterEach(() => vi.useRealTimers());

describe("PartyPicker", () => {
  it("searches 300 ms after typing stops, for at most 10 parties of its type", async () => {
    const { input } = renderPicker();
    fireEvent.change(input, { target: { value: "A" } });
    fireEvent.change(input, { target: { value: "Am" } });
    expect(screen.getByText("Searching...")).toBeTruthy();
    // The fake clock also moves with real time, so the check before the deadline leaves slack.
    await act(() => vi.advanceTimersByTimeAsync(250));
    expect(calls).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(50));
    expect(calls).toHaveLength(1);
    const query = new URL(calls[0]?.path ?? "", "http://x").searchParams;
    expect(Object.fromEntries(query)).toEqual({
      page: "1",
      pageSize: "10",
      type: "Customer",
      search: "Am",
    });
    expect(await screen.findByText("Ama Mensah")).toBeTruthy();
    expect(screen.getByText("Create new customer “Am”")).toBeTruthy();
  });

  it("selects on mouse-down, and typing again clears the choice", async () => {
    const { input, onChange } = renderPicker();
    fireEvent.change(input, { target: { value: "amos" } });
    await act(() => vi.advanceTimersByTimeAsync(300));
    fireEvent.mouseDown(await screen.findByText("Amos Boateng"));
    expect(onChange).toHaveBeenLastCalledWith("p0", "Amos Boateng");
    expect((input as HTMLInputElement).value).toBe("Amos Boateng");
    fireEvent.change(input, { target: { value: "Amos Boateng x" } });
    expect(onChange).toHaveBeenLastCalledWith("", "");
  });

  it("creates a customer from the typed text and selects it", async () => {
    const { input, onChange } = renderPicker();
    fireEvent.change(input, { target: { value: "  Kwesi  " } });
    await act(() => vi.advanceTimersByTimeAsync(300));
    fireEvent.mouseDown(await screen.findByText("Create new customer “Kwesi”"));
    expect(screen.getByRole("heading", { name: "New customer" })).toBeTruthy();
    expect((screen.getByLabelText("Name *") as HTMLInputElement).value).toBe("Kwesi");
    fireEvent.change(screen.getByLabelText("Phone (optional)"), { target: { value: " 0244 " } });
    fireEvent.click(screen.getByRole("button", { name: "Create customer" }));
    await vi.waitFor(() => expect(onChange).toHaveBeenLastCalledWith("new-1", "Kwesi"));
    expect(calls.at(-1)).toEqual({
      method: "POST",
      path: "/parties",
      body: { name: "Kwesi", type: "Customer", phone: "0244", openingBalancePesewas: 0 },
    });
  });

  it("shows the service's refusal of a quick create and keeps the dialog as typed", async () => {
    const { input, onChange } = renderPicker();
    fireEvent.change(input, { target: { value: "Refused" } });
    await act(() => vi.advanceTimersByTimeAsync(300));
    fireEvent.mouseDown(await screen.findByText("Create new customer “Refused”"));
    fireEvent.change(screen.getByLabelText("Phone (optional)"), { target: { value: "0244" } });
    fireEvent.click(screen.getByRole("button", { name: "Create customer" }));
    expect(
      await screen.findByText("You do not have permission to perform this action."),
    ).toBeTruthy();
    expect(screen.getByRole("heading", { name: "New customer" })).toBeTruthy();
    expect((screen.getByLabelText("Phone (optional)") as HTMLInputElement).value).toBe("0244");
    expect(screen.getByRole("button", { name: "Create customer" })).toBeTruthy();
    expect(onChange).not.toHaveBeenCalledWith(expect.stringMatching(/.+/), "Refused");
  });

  it("refuses a quick create without a name", async () => {
    const { input } = renderPicker();
    fireEvent.change(input, { target: { value: "Zed" } });
    await act(() => vi.advanceTimersByTimeAsync(300));
    fireEvent.mouseDown(await screen.findByText("Create new customer “Zed”"));
    fireEvent.change(screen.getByLabelText("Name *"), { target: { value: "  " } });
    fireEvent.click(screen.getByRole("button", { name: "Create customer" }));
    expect(screen.getByText("Name is required")).toBeTruthy();
    expect(calls.filter((c) => c.method === "POST")).toEqual([]);
  });

  it("is worked by keyboard: Enter on the highlighted party, or on the create line", async () => {
    const { input, onChange } = renderPicker();
    const user = userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
    const highlighted = () =>
      document.getElementById(input.getAttribute("aria-activedescendant") ?? "")?.textContent;
    await user.click(input);
    await user.keyboard("am");
    await act(() => vi.advanceTimersByTimeAsync(300));
    await screen.findByRole("option", { name: /Amos Boateng/ });
    await waitFor(() => expect(highlighted()).toContain("Ama Mensah"));
    await user.keyboard("{ArrowDown}{Enter}");
    expect(onChange).toHaveBeenLastCalledWith("p1", "Amos Boateng");

    await user.keyboard("{Control>}a{/Control}Kwesi");
    await act(() => vi.advanceTimersByTimeAsync(300));
    await screen.findByText("No results found");
    await waitFor(() => expect(highlighted()).toBe("Create new customer “Kwesi”"));
    await user.keyboard("{Enter}");
    expect(screen.getByRole("heading", { name: "New customer" })).toBeTruthy();
    expect((screen.getByLabelText("Name *") as HTMLInputElement).value).toBe("Kwesi");
  });
});
