import { useState, type FormEvent } from "react";
import { useNavigate, useParams } from "react-router";
import { useCompanySettings } from "@account/company-settings";
import { CURRENCIES } from "@money/format";
import { Button } from "@ui/button";
import { Card, CardContent, CardFooter, CardHeader, CardTitle } from "@ui/card";
import { Checkbox } from "@ui/checkbox";
import { FormField } from "@ui/form-field";
import { Input, Label } from "@ui/input";
import { Select } from "@ui/select";
import { LoadingState } from "@ui/states";
import { notify } from "@ui/toaster";
import { useAccount, useCreateAccount, useUpdateAccount } from "./account-data";
import {
  createRequest,
  formValuesOf,
  NAME_REQUIRED,
  NEW_ACCOUNT,
  updateRequest,
  type AccountFormValues,
} from "./account-form";
import { ACCOUNT_TYPES } from "./account-model";

const LIST_PATH = "/accounts";
const CURRENCY_OPTIONS = CURRENCIES.map((c) => ({ value: c.code, label: `${c.code} — ${c.name}` }));

/** "/accounts/new" and "/accounts/:id/edit". */
export function AccountFormPage() {
  const { id } = useParams();
  if (id === undefined) return <CreateAccount />;
  return <EditAccount id={id} />;
}

function CreateAccount() {
  const navigate = useNavigate();
  const create = useCreateAccount();
  return (
    <AccountForm
      initial={NEW_ACCOUNT}
      saving={create.isLoading}
      onSave={(values) =>
        create.mutate(createRequest(values), {
          onSuccess: () => {
            notify.success("Account created");
            void navigate(LIST_PATH);
          },
          onError: (error) => notify.error(error.message),
        })
      }
    />
  );
}

function EditAccount({ id }: { id: string }) {
  const navigate = useNavigate();
  const account = useAccount(id);
  const update = useUpdateAccount(id);
  if (account.isLoading) return <LoadingState text="Loading account..." />;
  if (!account.data) {
    return (
      <p role="alert" className="text-destructive">
        {account.error?.message ?? "Account not found"}
      </p>
    );
  }
  return (
    <AccountForm
      editing
      initial={formValuesOf(account.data)}
      saving={update.isLoading}
      onSave={(values) =>
        update.mutate(updateRequest(values), {
          onSuccess: () => {
            notify.success("Account updated");
            void navigate(LIST_PATH);
          },
          onError: (error) => notify.error(error.message),
        })
      }
    />
  );
}

function AccountForm({
  initial,
  editing = false,
  saving,
  onSave,
}: {
  initial: AccountFormValues;
  editing?: boolean;
  saving: boolean;
  onSave: (values: AccountFormValues) => void;
}) {
  const navigate = useNavigate();
  const settings = useCompanySettings();
  const multiCurrency = settings.data?.multiCurrencyEnabled === true;
  const [values, setValues] = useState(initial);
  const [nameError, setNameError] = useState<string | undefined>();
  const set = <K extends keyof AccountFormValues>(key: K, value: AccountFormValues[K]) =>
    setValues((current) => ({ ...current, [key]: value }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (values.name.trim() === "") {
      setNameError(NAME_REQUIRED);
      return;
    }
    setNameError(undefined);
    onSave(values);
  };

  return (
    <form noValidate onSubmit={submit} className="flex max-w-xl flex-col gap-4">
      <h1 className="text-2xl font-semibold">{editing ? "Edit Account" : "New Account"}</h1>
      <Card>
        <CardHeader>
          <CardTitle>Account Details</CardTitle>
        </CardHeader>
        <CardContent className="flex flex-col gap-4">
          <FormField id="account-name" label="Name *" error={nameError}>
            <Input
              id="account-name"
              required
              placeholder="e.g. MTN MoMo, Cash Register, GCB Bank"
              aria-invalid={nameError !== undefined}
              value={values.name}
              onChange={(e) => {
                set("name", e.target.value);
                setNameError(undefined);
              }}
            />
          </FormField>
          <FormField id="account-type" label="Type *">
            <Select
              id="account-type"
              value={values.type}
              options={ACCOUNT_TYPES}
              onValueChange={(type) => set("type", type)}
            />
          </FormField>
          {multiCurrency && (
            <FormField
              id="account-currency"
              label="Currency"
              {...(editing ? { hint: "Currency cannot be changed after creation." } : {})}
            >
              <Select
                id="account-currency"
                value={values.currencyCode}
                options={CURRENCY_OPTIONS}
                disabled={editing}
                onValueChange={(code) => set("currencyCode", code)}
              />
            </FormField>
          )}
          <FormField id="account-number" label="Account Number">
            <Input
              id="account-number"
              placeholder="Optional account/phone number"
              value={values.accountNumber}
              onChange={(e) => set("accountNumber", e.target.value)}
            />
          </FormField>
          <FormField
            id="account-opening"
            label={`Opening Balance (${values.currencyCode})`}
            {...(editing ? { hint: "Opening balance cannot be changed after creation." } : {})}
          >
            <Input
              id="account-opening"
              type="number"
              step="0.01"
              disabled={editing}
              value={values.openingBalance}
              onChange={(e) => set("openingBalance", e.target.value)}
            />
          </FormField>
          <div className="flex items-center gap-2">
            <Checkbox
              id="account-default"
              checked={values.isDefault}
              onCheckedChange={(checked) => set("isDefault", checked === true)}
            />
            <Label htmlFor="account-default">Set as default account</Label>
          </div>
        </CardContent>
        <CardFooter className="justify-end gap-2">
          <Button type="button" variant="outline" onClick={() => void navigate(LIST_PATH)}>
            Cancel
          </Button>
          <Button type="submit" disabled={saving}>
            {editing ? "Save Changes" : "Create Account"}
          </Button>
        </CardFooter>
      </Card>
    </form>
  );
}
