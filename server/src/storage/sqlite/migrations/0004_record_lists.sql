-- The orders of the entity lists, read from the records' JSON: by name (parties, items,
-- accounts), by document date and by payment date, newest first. The expressions are written as
-- the list statements write them, so that a first page is read from the index instead of sorting
-- every record of the company.

CREATE INDEX sync_records_by_name
  ON sync_records(company_id, entity_type, json_extract(payload, '$.name'));
CREATE INDEX sync_records_by_document_date
  ON sync_records(company_id, entity_type, json_extract(payload, '$.invoiceDate'),
                  json_extract(payload, '$.createdAt'));
CREATE INDEX sync_records_by_payment_date
  ON sync_records(company_id, entity_type, json_extract(payload, '$.paymentDate'),
                  json_extract(payload, '$.createdAt'));
