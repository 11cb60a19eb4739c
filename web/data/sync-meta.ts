import type { LocalDatabase } from "@db/local-database";

export async function getMeta(db: LocalDatabase, key: string): Promise<string | null> {
  const row = await db.queryOne<{ value: string }>("SELECT value FROM _sync_meta WHERE key = ?", [
    key,
  ]);
  return row?.value ?? null;
}

export async function setMeta(db: LocalDatabase, key: string, value: string): Promise<void> {
  await db.execSQL("INSERT OR REPLACE INTO _sync_meta (key, value) VALUES (?, ?)", [key, value]);
}

/** The pull cursor: the greatest service version applied here (0 before any). */
export async function getCursor(db: LocalDatabase): Promise<number> {
  const value = Number.parseInt((await getMeta(db, "last_sync_version")) ?? "0", 10);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

export async function getDeviceId(db: LocalDatabase): Promise<string> {
  const existing = await getMeta(db, "device_id");
  if (existing) return existing;
  const id = crypto.randomUUID();
  await db.execSQL("INSERT OR IGNORE INTO _sync_meta (key, value) VALUES ('device_id', ?)", [id]);
  return (await getMeta(db, "device_id")) ?? id;
}
