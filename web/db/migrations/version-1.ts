import { LIVE_ROWS } from "@db/migrations/sync-columns";

// Statements are separated by ";" and the runner splits at every ";": none may contain one.
// The entity tables of version 1 come from the entity contract (entity-tables.ts).
export const VERSION_1 = `
CREATE TABLE IF NOT EXISTS _sync_meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS _sync_queue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  operation TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  attempts INTEGER NOT NULL DEFAULT 0,
  error TEXT
);

CREATE INDEX IF NOT EXISTS idx_sync_queue_status ON _sync_queue(status, created_at);
CREATE INDEX IF NOT EXISTS idx_parties_name ON parties(name) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_items_name ON items(name) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_invoices_party ON invoices(party_id) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_invoices_date ON invoices(invoice_date) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_invoice_line_items_invoice ON invoice_line_items(invoice_id);
CREATE INDEX IF NOT EXISTS idx_payments_invoice ON payments(invoice_id) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_payments_party ON payments(party_id) ${LIVE_ROWS};
`;
