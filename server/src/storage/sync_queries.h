#pragma once

// The statements of the synchronised records and the change log (sql_store_sync.cc), in the
// subset SQLite and PostgreSQL share, with $1..$n placeholders.

namespace lumeno::storage::queries {

inline constexpr const char kFindSyncRecord[] =
    "SELECT entity_type, id, company_id, payload, is_deleted, document_id, amount_pesewas "
    "FROM sync_records WHERE entity_type = $1 AND id = $2";
// Followed by the list of ids, "($2, $3, ...)".
inline constexpr const char kFindSyncRecords[] =
    "SELECT entity_type, id, company_id, payload, is_deleted, document_id, amount_pesewas "
    "FROM sync_records WHERE entity_type = $1 AND id IN ";
inline constexpr const char kUpsertSyncRecord[] =
    "INSERT INTO sync_records (entity_type, id, company_id, payload, is_deleted, document_id, "
    "amount_pesewas, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
    "ON CONFLICT (entity_type, id) DO UPDATE SET payload = excluded.payload, "
    "is_deleted = excluded.is_deleted, document_id = excluded.document_id, "
    "amount_pesewas = excluded.amount_pesewas, updated_at = excluded.updated_at "
    "WHERE sync_records.company_id = excluded.company_id";
// PostgreSQL only: the record, the next version and the log entry in one statement (one round
// trip instead of three; SQLite runs the three in-process). Answers the version and whether the
// record was written (not when the id is another company's). Every part runs even then: the
// caller refuses the change and rolls its savepoint back.
inline constexpr const char kWriteSyncRecordPostgres[] =
    "WITH r AS (INSERT INTO sync_records (entity_type, id, company_id, payload, is_deleted, "
    "document_id, amount_pesewas, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
    "ON CONFLICT (entity_type, id) DO UPDATE SET payload = excluded.payload, "
    "is_deleted = excluded.is_deleted, document_id = excluded.document_id, "
    "amount_pesewas = excluded.amount_pesewas, updated_at = excluded.updated_at "
    "WHERE sync_records.company_id = excluded.company_id RETURNING 1), "
    "v AS (INSERT INTO sync_versions (company_id, version) VALUES ($3, 1) "
    "ON CONFLICT (company_id) DO UPDATE SET version = sync_versions.version + 1 "
    "RETURNING version), "
    "c AS (INSERT INTO sync_changes (company_id, version, entity_type, entity_id, operation, "
    "device_id, created_at) SELECT $3::text, v.version, $1::text, $2::text, $9::text, $10::text, "
    "$8::bigint FROM v "
    "ON CONFLICT (company_id, entity_type, entity_id) DO UPDATE SET version = excluded.version, "
    "operation = excluded.operation, device_id = excluded.device_id, "
    "created_at = excluded.created_at) "
    "SELECT v.version, (SELECT COUNT(*) FROM r) FROM v";
inline constexpr const char kPaymentsOfDocument[] =
    "SELECT COUNT(*), COALESCE(SUM(CASE WHEN is_deleted = 0 THEN amount_pesewas ELSE 0 END), 0) "
    "FROM sync_records WHERE company_id = $1 AND document_id = $2 AND entity_type = 'payment'";
inline constexpr const char kNextSyncVersion[] =
    "INSERT INTO sync_versions (company_id, version) VALUES ($1, 1) "
    "ON CONFLICT (company_id) DO UPDATE SET version = sync_versions.version + 1 "
    "RETURNING version";
// Takes the company's counter row without moving it, so a batch holds it from its start.
inline constexpr const char kLockSyncVersion[] =
    "INSERT INTO sync_versions (company_id, version) VALUES ($1, 0) "
    "ON CONFLICT (company_id) DO UPDATE SET version = sync_versions.version";
// The savepoint around each change of a batch. Moving from one change to the next is one script
// (one round trip to PostgreSQL): keep the last change, or undo it, and open the next savepoint.
inline constexpr const char kSavepoint[] = "SAVEPOINT sync_change";
inline constexpr const char kKeepAndNextSavepoint[] =
    "RELEASE SAVEPOINT sync_change; SAVEPOINT sync_change";
inline constexpr const char kUndoAndNextSavepoint[] =
    "ROLLBACK TO SAVEPOINT sync_change; RELEASE SAVEPOINT sync_change; SAVEPOINT sync_change";
inline constexpr const char kRollbackToSavepoint[] = "ROLLBACK TO SAVEPOINT sync_change";
inline constexpr const char kCurrentSyncVersion[] =
    "SELECT version FROM sync_versions WHERE company_id = $1";
// A record has one entry in the log: its latest change, which takes the new version.
inline constexpr const char kUpsertSyncChange[] =
    "INSERT INTO sync_changes (company_id, version, entity_type, entity_id, operation, device_id, "
    "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7) "
    "ON CONFLICT (company_id, entity_type, entity_id) DO UPDATE SET version = excluded.version, "
    "operation = excluded.operation, device_id = excluded.device_id, "
    "created_at = excluded.created_at";
// Each change's record is found by its primary key alone; the company is checked on the row found.
// Naming the company in the join let PostgreSQL, before it had statistics (a company's first large
// push pulled straight back), probe through an index on (company, type, ...) and scan every record
// of the type for each change.
inline constexpr const char kListSyncChanges[] =
    "SELECT c.version, c.entity_type, c.entity_id, c.operation, "
    "CASE WHEN r.company_id = c.company_id THEN r.payload END, r.is_deleted "
    "FROM sync_changes c LEFT JOIN sync_records r "
    "ON r.entity_type = c.entity_type AND r.id = c.entity_id "
    "WHERE c.company_id = $1 AND c.version > $2 AND c.version <= $3 "
    "ORDER BY c.version LIMIT $4";

// Followed by the list of ids, "($3, $4, ...)". The entries of one type's records of a company.
inline constexpr const char kFindSyncChanges[] =
    "SELECT c.version, c.entity_type, c.entity_id, c.operation, "
    "CASE WHEN r.company_id = c.company_id THEN r.payload END, r.is_deleted "
    "FROM sync_changes c LEFT JOIN sync_records r "
    "ON r.entity_type = c.entity_type AND r.id = c.entity_id "
    "WHERE c.company_id = $1 AND c.entity_type = $2 AND c.entity_id IN ";

}  // namespace lumeno::storage::queries
