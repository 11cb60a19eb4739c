import { PlusIcon } from "lucide-react";
import { useState, type FormEvent } from "react";
import { useNavigate, useParams } from "react-router";
import { useCompanySettings } from "@account/company-settings";
import { CURRENCIES, HOME_CURRENCY } from "@money/format";
import { useAccounts } from "@records/accounts/account-data";
import { Button } from "@ui/button";
import { Card, CardContent, CardFooter, CardHeader, CardTitle } from "@ui/card";
import { DateInput } from "@ui/date";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { Select } from "@ui/select";
import { LoadingState } from "@ui/states";
import { notify } from "@ui/toaster";
import { CategoryCreateDialog } from "./category-create-dialog";
import { ghsPreview } from "./expense-amount";
import {
  expenseFormOf,
  expenseRequest,
  newExpenseForm,
  validateExpenseForm,
  type ExpenseFormErrors,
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
  if (existing.isPending) return <LoadingState />;
  if (existing.isError) {
    return (
      <p role="alert" className="text-destructive">
        {existing.error.message}
      </p>
    );
  }
  return <ExpenseForm id={id} initial={expenseFormOf(existing.data)} />;
}

function ExpenseForm({ id, initial }: { id?: string; initial: ExpenseFormValues }) {
  const navigate = useNavigate();
  const editing = id !== undefined;
  const save = useSaveExpense(id);
  const categories = useExpenseCategories();
  const accounts = useAccounts();
  const settings = useCompanySettings();
  const multiCurrency = settings.data?.multiCurrencyEnabled === true;
  const [values, setValues] = useState(initial);
  const [creatingCategory, setCreatingCategory] = useState(false);
  const [errors, setErrors] = useState<ExpenseFormErrors>({});
  const set = <K extends keyof ExpenseFormValues>(key: K, value: ExpenseFormValues[K]) =>
    setValues((current) => ({ ...current, [key]: value }));
  const foreign = values.currencyCode !== HOME_CURRENCY;
  const preview = ghsPreview(values);

  const chooseCurrency = (code: string) => {
    // Back in cedis the rate goes; a foreign currency takes the rate in force unless one is typed.
    setValues((current) => ({
      ...current,
      currencyCode: code,
      ...(code === HOME_CURRENCY ? { exchangeRate: "" } : {}),
    }));
    if (code === HOME_CURRENCY) return;
    void fetchEffectiveRate(code).then((rate) => {
      if (rate === null) return;
      setValues((current) =>
        current.currencyCode === code && current.exchangeRate.trim() === ""
          ? { ...current, exchangeRate: String(rate) }
          : current,
      );
    });
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const found = validateExpenseForm(values);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    save.mutate(expenseRequest(values), {
      onSuccess: () => {
        notify.success(editing ? "Expense updated" : "Expense created");
        void navigate(LIST_PATH);
      },
      onError: (error) => notify.error(error.message),
    });
  };

  const categoryOptions = (categories.data ?? []).map((c) => ({ value: c.id, label: c.name }));
  const accountOptions = (accounts.data ?? []).map((a) => ({ value: a.id, label: a.name }));

  return (
    <form onSubmit={submit} className="flex max-w-2xl flex-col gap-4">
      <h1 className="text-2xl font-semibold">{editing ? "Edit Expense" : "New Expense"}</h1>
      <Card>
        <CardHeader>
          <CardTitle>Expense Details</CardTitle>
        </CardHeader>
        <CardContent className="grid gap-4 sm:grid-cols-2">
          <FormField id="expense-category" label="Category *" className="sm:col-span-2">
            <div className="flex gap-2">
              <Select
                id="expense-category"
                className="flex-1"
                value={values.categoryId || undefined}
                placeholder={categoryOptions.length === 0 ? "No categories yet" : "Select category"}
                options={categoryOptions}
                onValueChange={(categoryId) => set("categoryId", categoryId)}
              />
              <Button
                type="button"
                variant="outline"
                size="icon"
                aria-label="Create new category"
                title="Create new category"
                onClick={() => setCreatingCategory(true)}
              >
                <PlusIcon />
              </Button>
            </div>
          </FormField>
          {multiCurrency && (
            <FormField id="expense-currency" label="Currency">
              <Select
                id="expense-currency"
                value={values.currencyCode}
                options={CURRENCY_OPTIONS}
                onValueChange={chooseCurrency}
              />
            </FormField>
          )}
          {foreign && (
            <FormField
              id="expense-rate"
              label={`Exchange Rate (${values.currencyCode} to GHS)`}
              error={errors.exchangeRate}
            >
              <Input
                id="expense-rate"
                type="number"
                step="0.0001"
                min="0"
                placeholder="e.g. 15.50"
                value={values.exchangeRate}
                aria-invalid={errors.exchangeRate ? true : undefined}
                onChange={(e) => set("exchangeRate", e.target.value)}
              />
            </FormField>
          )}
          <FormField
            id="expense-amount"
            label={`Amount (${values.currencyCode}) *`}
            {...(preview ? { hint: preview } : {})}
          >
            <Input
              id="expense-amount"
              type="number"
              step="0.01"
              min="0.01"
              required
              value={values.amount}
              onChange={(e) => set("amount", e.target.value)}
            />
          </FormField>
          <FormField id="expense-vat" label="VAT (GHS)">
            <Input
              id="expense-vat"
              type="number"
              step="0.01"
              min="0"
              value={values.vat}
              onChange={(e) => set("vat", e.target.value)}
            />
          </FormField>
          <FormField id="expense-date" label="Date *">
            <DateInput
              id="expense-date"
              required
              value={values.expenseDate}
              onValueChange={(ymd) => set("expenseDate", ymd)}
            />
          </FormField>
          <FormField id="expense-method" label="Payment Method *">
            <Select
              id="expense-method"
              value={values.paymentMethod}
              options={PAYMENT_METHODS}
              onValueChange={(method) => set("paymentMethod", method)}
            />
          </FormField>
          <FormField id="expense-account" label="Account *">
            <Select
              id="expense-account"
              value={values.accountId || undefined}
              placeholder="Select account"
              options={accountOptions}
              onValueChange={(accountId) => set("accountId", accountId)}
            />
          </FormField>
          <FormField id="expense-reference" label="Reference #">
            <Input
              id="expense-reference"
              placeholder="Optional reference number"
              value={values.referenceNumber}
              onChange={(e) => set("referenceNumber", e.target.value)}
            />
          </FormField>
          <FormField id="expense-description" label="Description" className="sm:col-span-2">
            <Input
              id="expense-description"
              placeholder="What was this expense for?"
              value={values.description}
              onChange={(e) => set("description", e.target.value)}
            />
          </FormField>
        </CardContent>
        <CardFooter className="justify-end gap-2">
          <Button type="button" variant="outline" onClick={() => void navigate(LIST_PATH)}>
            Cancel
          </Button>
          <Button type="submit" disabled={save.isPending}>
            {editing ? "Save Changes" : "Create Expense"}
          </Button>
        </CardFooter>
      </Card>
      <CategoryCreateDialog
        open={creatingCategory}
        onOpenChange={setCreatingCategory}
        onCreated={(category) => set("categoryId", category.id)}
      />
    </form>
  );
}
