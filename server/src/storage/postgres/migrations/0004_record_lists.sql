-- The entity lists read fields inside the records' JSON. A parsed copy of each record, kept by the
-- database itself, spares parsing the text again for every field of every row a list filters.
-- The indexes follow the lists' orders: by name (parties, items, accounts), by document date and
-- by payment date, newest first; their expressions and byte-order collation are written as the
-- list statements write them, so that a first page is read from the index.

ALTER TABLE sync_records ADD COLUMN payload_jsonb JSONB GENERATED ALWAYS AS (payload::jsonb) STORED;

CREATE INDEX sync_records_by_name
  ON sync_records (company_id, entity_type, (payload_jsonb ->> 'name') COLLATE "C");
CREATE INDEX sync_records_by_document_date
  ON sync_records (company_id, entity_type, (payload_jsonb ->> 'invoiceDate') COLLATE "C",
                   (payload_jsonb ->> 'createdAt') COLLATE "C");
CREATE INDEX sync_records_by_payment_date
  ON sync_records (company_id, entity_type, (payload_jsonb ->> 'paymentDate') COLLATE "C",
                   (payload_jsonb ->> 'createdAt') COLLATE "C");
