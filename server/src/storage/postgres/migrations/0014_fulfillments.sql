-- Collections and deliveries recorded against documents. Each row is one fulfilment with its
-- lines as JSON (`payload`); a line's fulfilled quantity on its document is the sum over the
-- document's rows, kept on the document in the transaction that adds or removes a row. Deleting a
-- fulfilment removes its row. `seq` gives the order the rows were written.
-- Times are milliseconds since 1970-01-01 UTC.

CREATE TABLE fulfillments (
  seq BIGSERIAL PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,
  document_id TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_by_user_id TEXT,
  created_at BIGINT NOT NULL
);
CREATE INDEX fulfillments_document ON fulfillments(company_id, document_id, seq);
