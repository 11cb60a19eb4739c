import {
  AccountRepository,
  InvoiceRepository,
  ItemRepository,
  PartyRepository,
  PaymentRepository,
} from "@data/repositories/repositories";
import { localDatabase } from "@db/local-database";
import { TableColumns } from "@db/table-columns";

const context = { db: () => localDatabase, columns: new TableColumns() };

/** The repositories of the offline entities, on whichever company database is open. */
export const repositories = {
  parties: new PartyRepository(context),
  items: new ItemRepository(context),
  invoices: new InvoiceRepository(context),
  payments: new PaymentRepository(context),
  accounts: new AccountRepository(context),
};
