// The client operations inside the host, against a fake bridge object.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, loadDesktopOperations as load, type FakeHost } from "@desktop/fake-host";

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => host.remove());

describe("inside the desktop host", () => {
  it("is desktop", async () => {
    expect((await load()).isDesktop).toBe(true);
  });

  it("keeps store values in the host's store, opened once and saved after each change", async () => {
    const { secureGet, secureSet, secureRemove } = await load();
    expect(await secureGet("auth-storage")).toBeNull();
    await secureSet("auth-storage", '{"token":"t"}');
    expect(await secureGet("auth-storage")).toBe('{"token":"t"}');
    await secureRemove("auth-storage");
    expect(await secureGet("auth-storage")).toBeNull();
    expect(host.calls.map((c) => c.command)).toEqual([
      "store_load",
      "store_get",
      "store_set",
      "store_save",
      "store_get",
      "store_delete",
      "store_save",
      "store_get",
    ]);
    expect(host.calls[0]?.args).toEqual({ name: "secure-store.json" });
    expect(window.localStorage.getItem("auth-storage")).toBeNull();
  });

  it.each([
    ["report.xlsx", undefined, [{ name: "Excel", extensions: ["xlsx"] }]],
    ["INV-0001.PDF", undefined, [{ name: "PDF", extensions: ["pdf"] }]],
    ["items.csv", undefined, [{ name: "CSV", extensions: ["csv"] }]],
    ["notes.txt", undefined, []],
    [
      "x.pdf",
      [{ name: "Any", extensions: ["pdf", "txt"] }],
      [{ name: "Any", extensions: ["pdf", "txt"] }],
    ],
  ])("saves %s through the save box with the right filters", async (name, filters, expected) => {
    const { saveFile } = await load();
    expect(await saveFile(new Uint8Array([37, 80, 68, 70]), name, filters)).toBe(true);
    expect(host.calls[0]).toEqual({
      command: "dialog_save",
      args: { defaultPath: name, filters: expected },
    });
    expect(host.files.get("/home/user/Saved.pdf")).toBe("JVBERg==");
  });

  it("resolves false and writes nothing when the save box is cancelled", async () => {
    const { saveFile } = await load();
    host.savePath = null;
    expect(await saveFile(new Blob(["a,b"]), "items.csv")).toBe(false);
    expect(host.files.size).toBe(0);
  });

  it("rejects with the host's text when the write is refused", async () => {
    const { saveFile } = await load();
    host.failures.set("fs_write_file", "Path not allowed: /etc/x");
    await expect(saveFile(new Uint8Array([1]), "x.pdf")).rejects.toThrow(
      "Path not allowed: /etc/x",
    );
  });

  it("prints through the temporary folder under a safe file name", async () => {
    const { printPdf } = await load();
    await printPdf(new Blob(["%PDF"]), "INV/../0001");
    const path = "/tmp/com.lumeno.desktop-1000/INV_.._0001.pdf";
    expect(host.calls.map((c) => c.command)).toEqual([
      "path_temp_dir",
      "fs_write_file",
      "print_pdf",
    ]);
    expect(host.files.get(path)).toBe("JVBERg==");
    expect(host.calls[2]?.args).toEqual({ path });
  });

  it("rejects printing with the host's text", async () => {
    const { printPdf } = await load();
    host.failures.set("print_pdf", "Print failed: no spooler");
    await expect(printPdf(new Uint8Array([1]), "INV-1.pdf")).rejects.toThrow(
      "Print failed: no spooler",
    );
  });

  it("hands host events to the handler until stopped", async () => {
    const { listenHostEvent } = await load();
    const seen: unknown[] = [];
    const stop = await listenHostEvent("menu-print", (payload) => seen.push(payload));
    host.emit("menu-print", null);
    host.emit("show-about", { version: "1" });
    stop();
    host.emit("menu-print", null);
    expect(seen).toEqual([null]);
    expect(host.listenerCount()).toBe(0);
  });

  it("invokes any command and passes its error text on", async () => {
    const { invokeCommand } = await load();
    host.failures.set("install_update", "No update available");
    await expect(invokeCommand("install_update")).rejects.toThrow("No update available");
    expect(host.calls.at(-1)).toEqual({ command: "install_update", args: {} });
  });
});
