-- The stock ledger: every adjustment of an item's stock is one row, never changed afterwards.
-- An item's current stock is its opening stock plus the sum of its rows, so adjustments made at
-- the same time from different devices all count. `seq` gives the order the rows were written.
-- Times are milliseconds since 1970-01-01 UTC.

CREATE TABLE stock_movements (
  seq BIGSERIAL PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL,
  movement_type TEXT NOT NULL,
  quantity BIGINT NOT NULL,
  notes TEXT,
  created_by_user_id TEXT,
  created_at BIGINT NOT NULL
);
CREATE INDEX stock_movements_item ON stock_movements(company_id, item_id, seq);
