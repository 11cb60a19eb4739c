-- Document numbers. Every number a document of a company has carried is held by that document,
-- one row per series (company and document type), so no two documents of one series share a
-- number, whichever path stores them (storage/sql_store_documents.cc). A document keeps its row
-- when it is deleted or renumbered: a number once issued is never issued again.

CREATE TABLE document_numbers (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  document_type TEXT NOT NULL,
  number TEXT NOT NULL,
  record_id TEXT NOT NULL,
  PRIMARY KEY (company_id, document_type, number)
);

-- The documents already stored: the earliest made holds its number. A later one that shares it
-- stays as it was stored and keeps its number; no new document can take that number again.
INSERT INTO document_numbers (company_id, document_type, number, record_id)
SELECT DISTINCT ON (company_id, payload_jsonb ->> 'documentType', payload_jsonb ->> 'invoiceNumber')
       company_id, payload_jsonb ->> 'documentType', payload_jsonb ->> 'invoiceNumber', id
FROM sync_records
WHERE entity_type = 'invoice' AND jsonb_typeof(payload_jsonb -> 'documentType') = 'string'
  AND jsonb_typeof(payload_jsonb -> 'invoiceNumber') = 'string'
ORDER BY company_id, payload_jsonb ->> 'documentType', payload_jsonb ->> 'invoiceNumber',
         (payload_jsonb ->> 'createdAt') COLLATE "C", id COLLATE "C";

-- Each series starts past the greatest number of its own shape (its prefix, a hyphen, digits)
-- that a document already carries.
UPDATE number_series AS s SET next_number = GREATEST(s.next_number, top.counter + 1)
FROM (SELECT n.company_id, n.document_type,
             MAX(CAST(substr(d.number, length(n.prefix) + 2) AS BIGINT)) AS counter
      FROM number_series AS n
      JOIN document_numbers AS d
        ON d.company_id = n.company_id AND d.document_type = n.document_type
      WHERE substr(d.number, 1, length(n.prefix) + 1) = n.prefix || '-'
        AND substr(d.number, length(n.prefix) + 2) ~ '^[0-9]{1,15}$'
      GROUP BY n.company_id, n.document_type) AS top
WHERE s.company_id = top.company_id AND s.document_type = top.document_type;

-- Blocks of numbers set aside for devices, which number from them offline. Each device that takes
-- blocks gets a code unique in its company; it marks the numbers the device issues offline once
-- its blocks are used up.
CREATE TABLE numbering_devices (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  device_id TEXT NOT NULL,
  code BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (company_id, device_id),
  UNIQUE (company_id, code)
);

CREATE TABLE number_blocks (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  document_type TEXT NOT NULL,
  prefix TEXT NOT NULL,
  first_number BIGINT NOT NULL,
  last_number BIGINT NOT NULL,
  device_id TEXT NOT NULL,
  user_id TEXT,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (company_id, document_type, prefix, first_number)
);
