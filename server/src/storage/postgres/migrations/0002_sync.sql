-- Synchronised records and the per-company change log (see storage/sql_store_sync.cc).
-- Times are milliseconds since 1970-01-01 UTC (BIGINT); flags are SMALLINT 0 or 1.

CREATE TABLE sync_records (
  entity_type TEXT NOT NULL,
  id TEXT NOT NULL,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  payload TEXT NOT NULL,
  is_deleted SMALLINT NOT NULL DEFAULT 0,
  document_id TEXT,
  amount_pesewas BIGINT,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (entity_type, id)
);
CREATE INDEX sync_records_document ON sync_records(company_id, document_id);

CREATE TABLE sync_versions (
  company_id TEXT PRIMARY KEY REFERENCES companies(id) ON DELETE CASCADE,
  version BIGINT NOT NULL
);

CREATE TABLE sync_changes (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  version BIGINT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  operation TEXT NOT NULL,
  device_id TEXT,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (company_id, version)
);
CREATE INDEX sync_changes_entity ON sync_changes(company_id, entity_type, entity_id);
