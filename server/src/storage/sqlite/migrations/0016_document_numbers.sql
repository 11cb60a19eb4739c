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
INSERT OR IGNORE INTO document_numbers (company_id, document_type, number, record_id)
SELECT company_id, json_extract(payload, '$.documentType'), json_extract(payload, '$.invoiceNumber'), id
FROM sync_records
WHERE entity_type = 'invoice' AND json_type(payload, '$.documentType') = 'text'
  AND json_type(payload, '$.invoiceNumber') = 'text'
ORDER BY json_extract(payload, '$.createdAt'), id;

-- Each series starts past the greatest number of its own shape (its prefix, a hyphen, digits)
-- that a document already carries.
UPDATE number_series SET next_number = (
  SELECT MAX(number_series.next_number,
             COALESCE(MAX(CAST(substr(d.number, length(number_series.prefix) + 2) AS INTEGER)), 0) + 1)
  FROM document_numbers AS d
  WHERE d.company_id = number_series.company_id AND d.document_type = number_series.document_type
    AND substr(d.number, 1, length(number_series.prefix) + 1) = number_series.prefix || '-'
    AND length(d.number) BETWEEN length(number_series.prefix) + 2 AND length(number_series.prefix) + 16
    AND substr(d.number, length(number_series.prefix) + 2) NOT GLOB '*[^0-9]*');

-- Blocks of numbers set aside for devices, which number from them offline. Each device that takes
-- blocks gets a code unique in its company; it marks the numbers the device issues offline once
-- its blocks are used up.
CREATE TABLE numbering_devices (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  device_id TEXT NOT NULL,
  code INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (company_id, device_id),
  UNIQUE (company_id, code)
);

CREATE TABLE number_blocks (
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  document_type TEXT NOT NULL,
  prefix TEXT NOT NULL,
  first_number INTEGER NOT NULL,
  last_number INTEGER NOT NULL,
  device_id TEXT NOT NULL,
  user_id TEXT,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (company_id, document_type, prefix, first_number)
);
