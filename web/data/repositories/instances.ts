import {
  AccountRepository,
  InvoiceRepository,
  ItemRepository,
  PartyRepository,
  PaymentRepository,
} from "@data/repositories/repositories";
import type { RepositoryContext } from "@data/repositories/local-repository";
import { localDatabase, type Transaction } from "@db/local-database";
import { TableColumns } from "@db/table-columns";

const columns = new TableColumns();

function repositoriesOf(context: RepositoryContext) {
  return {
    parties: new PartyRepository(context),
    items: new ItemRepository(context),
    invoices: new InvoiceRepository(context),
    payments: new PaymentRepository(context),
    accounts: new AccountRepository(context),
  };
}

/** The repositories of the offline entities, on whichever company database is open. */
export const repositories = repositoriesOf({ db: () => localDatabase, columns });

/**
 * The same repositories on one transaction's handle, for a change that spans several records:
 * their reads and writes, queued changes included, join that transaction.
 */
export function repositoriesIn(tx: Transaction) {
  return repositoriesOf({ db: () => tx, columns });
}
