import type { KeyValueStore, TextStorage } from "@api/auth-persistence";

// In-memory stand-ins for the page's local storage and the host's protected store (test only).

export class MemoryStorage implements TextStorage {
  readonly items = new Map<string, string>();

  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }

  removeItem(key: string): void {
    this.items.delete(key);
  }
}

export class MemoryKeyValueStore implements KeyValueStore {
  readonly items = new Map<string, string>();
  /** Each operation takes this long, like a round trip over the host bridge. */
  delayMs = 0;

  async get(key: string): Promise<string | null> {
    await this.pause();
    return this.items.get(key) ?? null;
  }

  async set(key: string, value: string): Promise<void> {
    await this.pause();
    this.items.set(key, value);
  }

  async remove(key: string): Promise<void> {
    await this.pause();
    this.items.delete(key);
  }

  private pause(): Promise<void> {
    return new Promise((resolve) => setTimeout(resolve, this.delayMs));
  }
}
