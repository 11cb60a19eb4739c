import { PlusIcon } from "lucide-react";
import { useState } from "react";
import { useNavigate, useParams } from "react-router";
import { useCompanySettings } from "@account/company-settings";
import { CURRENCIES, HOME_CURRENCY } from "@money/format";
import { useAccounts } from "@records/accounts/account-data";
import {
  RecordForm,
  type FormContext,
  type FormOption,
  type RecordFormConfig,
} from "@records/kit/record-form";
import { RecordLoad, saved } from "@records/kit/record-load";
import type { ServiceRecord } from "@data/service-records";
import { Button } from "@ui/button";
import { Select } from "@ui/select";
import { LoadingState } from "@ui/states";
import { CategoryCreateDialog } from "./category-create-dialog";
import { ghsPreview } from "./expense-amount";
import {
  expenseFormOf,
  expenseRequest,
  newExpenseForm,
  validateExpenseForm,
  type ExpenseFormValues,
} from "./expense-form";
import { PAYMENT_METHODS } from "./expense-model";
import {
  fetchEffectiveRate,
  useExpense,
  useExpenseCategories,
  useSaveExpense,
} from "./expense-service";

const LIST_PATH = "/expenses";
const CURRENCY_OPTIONS = CURRENCIES.map((c) => ({ value: c.code, label: `${c.code} — ${c.name}` }));

/** "/expenses/new" and "/expenses/:id/edit". */
export function ExpenseFormPage() {
  const { id } = useParams();
  const existing = useExpense(id);
  if (id === undefined) return <ExpenseForm initial={newExpenseForm()} />;
  return (
    <RecordLoad read={existing} loading={<LoadingState />} missing="Expense not found">
      {(stored) => <ExpenseForm id={id} initial={expenseFormOf(stored)} />}
    </RecordLoad>
  );
}

interface ExpenseFormData {
  categories: readonly FormOption[];
  accounts: readonly FormOption[];
  multiCurrency: boolean;
  creatingCategory: boolean;
  setCreatingCategory: (open: boolean) => void;
}

type ExpenseForm = FormContext<ExpenseFormValues, ExpenseFormData>;

/** Back in cedis the rate goes; a foreign currency takes the rate in force unless one is typed. */
function chooseCurrency(code: string, form: ExpenseForm) {
  form.update((current) => ({
    ...current,
    currencyCode: code,
    ...(code === HOME_CURRENCY ? { exchangeRate: "" } : {}),
  }));
  if (code === HOME_CURRENCY) return;
  void fetchEffectiveRate(code).then((rate) => {
    if (rate === null) return;
    form.update((current) =>
      current.currencyCode === code && current.exchangeRate.trim() === ""
        ? { ...current, exchangeRate: String(rate) }
        : current,
    );
  });
}

const EXPENSE_FORM: RecordFormConfig<ExpenseFormValues, ServiceRecord, ExpenseFormData> = {
  entity: "expense",
  idPrefix: "expense",
  title: { create: "New Expense", edit: "Edit Expense" },
  submit: { create: "Create Expense", edit: "Save Changes" },
  width: "max-w-2xl",
  actionsInCard: true,
  browserChecks: true,
  check: (values) => {
    const errors = validateExpenseForm(values);
    return Object.keys(errors).length > 0
      ? { errors }
      : { request: expenseRequest(values), errors };
  },
  sections: [
    {
      title: "Expense Details",
      fields: [
        {
          name: "categoryId",
          id: "expense-category",
          label: "Category *",
          wide: true,
          render: ({ id, form }) => (
            <div className="flex gap-2">
              <Select
                id={id}
                className="flex-1"
                value={form.values.categoryId || undefined}
                placeholder={
                  form.extra.categories.length === 0 ? "No categories yet" : "Select category"
                }
                options={form.extra.categories}
                onValueChange={(categoryId) => form.set("categoryId", categoryId)}
              />
              <Button
                type="button"
                variant="outline"
                size="icon"
                aria-label="Create new category"
                title="Create new category"
                onClick={() => form.extra.setCreatingCategory(true)}
              >
                <PlusIcon />
              </Button>
            </div>
          ),
        },
        {
          name: "currencyCode",
          id: "expense-currency",
          label: "Currency",
          options: CURRENCY_OPTIONS,
          onChange: chooseCurrency,
          shown: ({ extra }) => extra.multiCurrency,
        },
        {
          name: "exchangeRate",
          id: "expense-rate",
          label: ({ values }) => `Exchange Rate (${values.currencyCode} to GHS)`,
          placeholder: "e.g. 15.50",
          input: { step: "0.0001", min: "0" },
          shown: ({ values }) => values.currencyCode !== HOME_CURRENCY,
        },
        {
          name: "amount",
          wire: "amountPesewas",
          label: ({ values }) => `Amount (${values.currencyCode}) *`,
          hint: ({ values }) => ghsPreview(values) ?? undefined,
          input: { min: "0.01", required: true },
        },
        { name: "vat", wire: "vatPesewas", label: "VAT (GHS)" },
        { name: "expenseDate", id: "expense-date", label: "Date *", input: { required: true } },
        {
          name: "paymentMethod",
          id: "expense-method",
          label: "Payment Method *",
          options: PAYMENT_METHODS,
        },
        {
          name: "accountId",
          id: "expense-account",
          label: "Account *",
          placeholder: "Select account",
          options: ({ extra }) => extra.accounts,
        },
        {
          name: "referenceNumber",
          id: "expense-reference",
          label: "Reference #",
          placeholder: "Optional reference number",
        },
        {
          name: "description",
          label: "Description",
          wide: true,
          placeholder: "What was this expense for?",
        },
      ],
    },
  ],
  after: (form) => (
    <CategoryCreateDialog
      open={form.extra.creatingCategory}
      onOpenChange={form.extra.setCreatingCategory}
      onCreated={(category) => form.set("categoryId", category.id)}
    />
  ),
};

function ExpenseForm({ id, initial }: { id?: string; initial: ExpenseFormValues }) {
  const navigate = useNavigate();
  const editing = id !== undefined;
  const save = useSaveExpense(id);
  const categories = useExpenseCategories();
  const accounts = useAccounts();
  const multiCurrency = useCompanySettings().data?.multiCurrencyEnabled === true;
  const [creatingCategory, setCreatingCategory] = useState(false);
  return (
    <RecordForm
      config={EXPENSE_FORM}
      initial={initial}
      editing={editing}
      extra={{
        categories: (categories.data ?? []).map((c) => ({ value: c.id, label: c.name })),
        accounts: (accounts.data ?? []).map((a) => ({ value: a.id, label: a.name })),
        multiCurrency,
        creatingCategory,
        setCreatingCategory,
      }}
      saving={save.isPending}
      onSave={(request) =>
        save.mutate(
          request,
          saved(editing ? "Expense updated" : "Expense created", () => void navigate(LIST_PATH)),
        )
      }
      onCancel={() => void navigate(LIST_PATH)}
    />
  );
}
