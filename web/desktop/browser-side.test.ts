// The same operations in a plain browser: each falls back, and nothing of the host is loaded.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadDesktopOperations } from "@desktop/fake-host";

let bridgeLoaded = false;

async function load() {
  bridgeLoaded = false;
  vi.doMock("@desktop/host-bridge", () => {
    bridgeLoaded = true;
    return {};
  });
  return loadDesktopOperations();
}

beforeEach(() => {
  window.localStorage.clear();
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:lumeno/1"), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.doUnmock("@desktop/host-bridge");
});

describe("in a plain browser", () => {
  it("is not desktop", async () => {
    expect((await load()).isDesktop).toBe(false);
  });

  it("keeps store values in local storage", async () => {
    const { secureGet, secureSet, secureRemove } = await load();
    expect(await secureGet("never-set")).toBeNull();
    await secureSet("auth-storage", "v");
    expect(window.localStorage.getItem("auth-storage")).toBe("v");
    expect(await secureGet("auth-storage")).toBe("v");
    await secureRemove("auth-storage");
    expect(await secureGet("auth-storage")).toBeNull();
    expect(bridgeLoaded).toBe(false);
  });

  it("saves by clicking a hidden download link, then resolves true", async () => {
    const { saveFile } = await load();
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicked.push(this);
    });
    expect(await saveFile(new Uint8Array([1, 2]), "report.xlsx")).toBe(true);
    expect(clicked).toHaveLength(1);
    expect(clicked[0]?.download).toBe("report.xlsx");
    expect(clicked[0]?.href).toBe("blob:lumeno/1");
    expect(document.querySelector("a[download]")).toBeNull();
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:lumeno/1");
    expect(bridgeLoaded).toBe(false);
  });

  it("prints by opening the PDF in a new window and printing it once loaded", async () => {
    const { printPdf } = await load();
    const view = new EventTarget() as EventTarget & { print: () => void };
    view.print = vi.fn();
    const open = vi.spyOn(window, "open").mockReturnValue(view as unknown as Window);
    await printPdf(new Uint8Array([37]), "INV-1.pdf");
    expect(open).toHaveBeenCalledWith("blob:lumeno/1", "_blank");
    expect(view.print).not.toHaveBeenCalled();
    view.dispatchEvent(new Event("load"));
    expect(view.print).toHaveBeenCalledTimes(1);
    expect(bridgeLoaded).toBe(false);
  });

  it("registers no host listener and gives a stop function that does nothing", async () => {
    const { listenHostEvent } = await load();
    const stop = await listenHostEvent("update-available", () => undefined);
    expect(() => stop()).not.toThrow();
    expect(bridgeLoaded).toBe(false);
  });

  it("refuses host commands", async () => {
    const { invokeCommand } = await load();
    await expect(invokeCommand("print_pdf", { path: "/x.pdf" })).rejects.toThrow(
      "needs the Lumeno desktop application",
    );
  });
});
