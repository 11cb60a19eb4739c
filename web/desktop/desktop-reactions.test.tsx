// The update banner, the menu and About handlers and the About box, driven by host events.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@desktop/fake-host";

let host: FakeHost | null = null;

function notifier() {
  return { success: vi.fn(), info: vi.fn(), error: vi.fn() };
}

async function components(desktop: boolean) {
  vi.resetModules();
  if (desktop) host = installFakeHost();
  return {
    ...(await import("@desktop/update-banner")),
    ...(await import("@desktop/desktop-menu-handlers")),
  };
}

// Lets the listener registrations (dynamic imports) settle.
async function settle() {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 20));
  });
}

afterEach(() => {
  host?.remove();
  host = null;
});

describe("UpdateBanner", () => {
  it("offers the version the host found and installs it", async () => {
    const { UpdateBanner } = await components(true);
    render(<UpdateBanner notify={notifier()} />);
    await vi.waitFor(() => expect(host?.listenerCount()).toBe(1));
    expect(screen.queryByRole("status")).toBeNull();
    act(() => host?.emit("update-available", { currentVersion: "0.1.5", newVersion: "0.2.0" }));
    expect(screen.getByRole("status").textContent).toContain("A new version (0.2.0) is available.");
    fireEvent.click(screen.getByRole("button", { name: /Update now/ }));
    expect(screen.getByRole("button", { name: /Installing\.\.\./ })).toHaveProperty(
      "disabled",
      true,
    );
    await settle();
    expect(host?.calls.at(-1)?.command).toBe("install_update");
  });

  it("reports a failed install and stays usable", async () => {
    const { UpdateBanner } = await components(true);
    const notify = notifier();
    render(<UpdateBanner notify={notify} />);
    await settle();
    host?.failures.set("install_update", "Update install failed: bad signature");
    act(() => host?.emit("update-available", { currentVersion: "0.1.5", newVersion: "0.2.0" }));
    fireEvent.click(screen.getByRole("button", { name: /Update now/ }));
    await settle();
    expect(notify.error).toHaveBeenCalledWith(
      "Update failed: Update install failed: bad signature",
    );
    expect(screen.getByRole("button", { name: /Update now/ })).toHaveProperty("disabled", false);
  });

  it("stays closed for the page's life once dismissed", async () => {
    const { UpdateBanner } = await components(true);
    render(<UpdateBanner notify={notifier()} />);
    await settle();
    act(() => host?.emit("update-available", { currentVersion: "0.1.5", newVersion: "0.2.0" }));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    act(() => host?.emit("update-available", { currentVersion: "0.1.5", newVersion: "0.3.0" }));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("stops listening when unmounted", async () => {
    const { UpdateBanner } = await components(true);
    const view = render(<UpdateBanner notify={notifier()} />);
    await settle();
    expect(host?.listenerCount()).toBe(1);
    view.unmount();
    expect(host?.listenerCount()).toBe(0);
  });
});

describe("DesktopMenuHandlers", () => {
  async function mount(print = vi.fn()) {
    const { DesktopMenuHandlers } = await components(true);
    const notify = notifier();
    const view = render(
      <MemoryRouter initialEntries={["/"]}>
        <DesktopMenuHandlers notify={notify} print={print} />
        <Routes>
          <Route path="/" element={<h1>Home</h1>} />
          <Route path="/reports" element={<h1>Reports</h1>} />
        </Routes>
      </MemoryRouter>,
    );
    await vi.waitFor(() => expect(host?.listenerCount()).toBe(5));
    return { notify, print, view };
  }

  it("registers the five reactions and removes them on unmount", async () => {
    const { view } = await mount();
    expect(host?.listenerCount()).toBe(5);
    view.unmount();
    expect(host?.listenerCount()).toBe(0);
  });

  it("prints on menu-print and opens the reports on menu-export-data", async () => {
    const { print } = await mount();
    act(() => host?.emit("menu-print", null));
    expect(print).toHaveBeenCalledTimes(1);
    act(() => host?.emit("menu-export-data", null));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Reports");
  });

  it.each([
    [{ name: "Lumeno", version: "0.1.5", description: "x" }, "Version 0.1.5"],
    [{ name: "Lumeno", version: "" }, "Version 0.0.0"],
    [null, "Version 0.0.0"],
  ])("shows the About box for %j", async (payload, line) => {
    await mount();
    act(() => host?.emit("show-about", payload));
    const dialog = screen.getByRole("dialog");
    expect(dialog.textContent).toContain("Lumeno");
    expect(dialog.textContent).toContain("Billing, invoicing & accounting for Ghanaian businesses");
    expect(dialog.textContent).toContain(line);
    expect(screen.getByRole("img", { name: "Lumeno" }).getAttribute("src")).toBe(
      "/logos/icon/icon-primary.png",
    );
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("answers launch-at-startup and update-check events with notifications", async () => {
    const { notify } = await mount();
    act(() => host?.emit("autostart-changed", true));
    act(() => host?.emit("autostart-changed", false));
    act(() => host?.emit("no-update-available", null));
    expect(notify.success.mock.calls).toEqual([
      ["Lumeno will now launch at startup"],
      ["Lumeno will no longer launch at startup"],
    ]);
    expect(notify.info).toHaveBeenCalledWith("You're on the latest version");
  });
});

describe("outside the host", () => {
  it("registers nothing and shows nothing", async () => {
    const { UpdateBanner, DesktopMenuHandlers } = await components(false);
    const listen = vi.fn();
    Object.defineProperty(window, "__unused", { value: listen, configurable: true });
    const view = render(
      <MemoryRouter>
        <UpdateBanner notify={notifier()} />
        <DesktopMenuHandlers notify={notifier()} />
      </MemoryRouter>,
    );
    await settle();
    expect(view.container.innerHTML).toBe("");
    expect(listen).not.toHaveBeenCalled();
  });
});
