// The small key-value store that outlives the page. In a plain browser it is the
// page's local storage; inside the desktop host it is the host's protected store file
// "secure-store.json", opened once per page.
import { isDesktop } from "@desktop/is-desktop";

const storeName = "secure-store.json";
let handle: Promise<number> | null = null;

async function bridge() {
  return import("@desktop/host-bridge");
}

async function openStore(): Promise<number> {
  if (!handle) {
    handle = bridge().then(({ callHost }) => callHost("store_load", { name: storeName }));
    handle.catch(() => {
      handle = null;
    });
  }
  return handle;
}

export async function secureGet(key: string): Promise<string | null> {
  if (!isDesktop) return window.localStorage.getItem(key);
  const rid = await openStore();
  const { callHost } = await bridge();
  return callHost("store_get", { rid, key });
}

export async function secureSet(key: string, value: string): Promise<void> {
  if (!isDesktop) {
    window.localStorage.setItem(key, value);
    return;
  }
  const rid = await openStore();
  const { callHost } = await bridge();
  await callHost("store_set", { rid, key, value });
  await callHost("store_save", { rid });
}

export async function secureRemove(key: string): Promise<void> {
  if (!isDesktop) {
    window.localStorage.removeItem(key);
    return;
  }
  const rid = await openStore();
  const { callHost } = await bridge();
  await callHost("store_delete", { rid, key });
  await callHost("store_save", { rid });
}
