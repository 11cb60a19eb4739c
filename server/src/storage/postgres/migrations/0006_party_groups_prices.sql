-- Party groups and party-specific item prices. Parties themselves are synchronised records
-- (sync_records): a party names its group in its `groupId` field, and a price names its party and
-- item by id. Times are milliseconds since the epoch.

CREATE TABLE party_groups (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX party_groups_company ON party_groups(company_id, name);

CREATE TABLE party_item_prices (
  id TEXT PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  party_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  price_pesewas BIGINT NOT NULL CHECK (price_pesewas >= 0),
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  UNIQUE (company_id, party_id, item_id)
);
CREATE INDEX party_item_prices_item ON party_item_prices(company_id, item_id);

-- A party's documents and payments are found by the record's party.
CREATE INDEX sync_records_party ON sync_records(company_id, entity_type,
  (payload::jsonb ->> 'partyId'));
