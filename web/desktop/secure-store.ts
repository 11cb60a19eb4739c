// The small key-value store that outlives the page. In a plain browser it is the page's local
// storage; inside the desktop host it becomes the host's protected store file.

export async function secureGet(key: string): Promise<string | null> {
  return window.localStorage.getItem(key);
}

export async function secureSet(key: string, value: string): Promise<void> {
  window.localStorage.setItem(key, value);
}

export async function secureRemove(key: string): Promise<void> {
  window.localStorage.removeItem(key);
}
