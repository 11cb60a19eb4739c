import { LIVE_ROWS } from "@db/migrations/sync-columns";

// Statements are separated by ";" and the runner splits at every ";": none may contain one.

/**
 * Indexes for the home dashboard, which reads a company's whole history each time it shows. Each
 * holds every column its query reads, so SQLite answers from the index alone: the month's totals
 * by type or direction and date; the open balances (only documents still owed, so it stays
 * small), by type and due date for the overdue count; and the newest documents and payments.
 */
export const VERSION_9 = `
CREATE INDEX IF NOT EXISTS idx_invoices_type_date
  ON invoices(document_type, invoice_date, status, total_pesewas) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_invoices_open_balance
  ON invoices(document_type, due_date, status, balance_pesewas)
  ${LIVE_ROWS} AND balance_pesewas > 0;
CREATE INDEX IF NOT EXISTS idx_invoices_created ON invoices(created_at) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_payments_direction_date
  ON payments(direction, payment_date, amount_pesewas) ${LIVE_ROWS};
CREATE INDEX IF NOT EXISTS idx_payments_created ON payments(created_at) ${LIVE_ROWS};
`;
