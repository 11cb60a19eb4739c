-- The change log holds one entry per record (its latest change): make that a unique key, so a
-- change replaces its record's entry with one upsert instead of a delete and an insert.
DROP INDEX sync_changes_entity;
CREATE UNIQUE INDEX sync_changes_entity ON sync_changes(company_id, entity_type, entity_id);
