import { useNavigate, useParams } from "react-router";
import { useCompanySettings } from "@account/company-settings";
import { CURRENCIES } from "@money/format";
import { RecordForm, type RecordFormConfig } from "@records/kit/record-form";
import { RecordLoad, saved } from "@records/kit/record-load";
import { LoadingState } from "@ui/states";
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
        create.mutate(
          createRequest(values),
          saved("Account created", () => void navigate(LIST_PATH)),
        )
      }
    />
  );
}

function EditAccount({ id }: { id: string }) {
  const navigate = useNavigate();
  const account = useAccount(id);
  const update = useUpdateAccount(id);
  return (
    <RecordLoad
      read={account}
      loading={<LoadingState text="Loading account..." />}
      missing="Account not found"
    >
      {(stored) => (
        <AccountForm
          editing
          initial={formValuesOf(stored)}
          saving={update.isLoading}
          onSave={(values) =>
            update.mutate(
              updateRequest(values),
              saved("Account updated", () => void navigate(LIST_PATH)),
            )
          }
        />
      )}
    </RecordLoad>
  );
}

const ACCOUNT_FORM: RecordFormConfig<
  AccountFormValues,
  AccountFormValues,
  { multiCurrency: boolean }
> = {
  entity: "account",
  idPrefix: "account",
  title: { create: "New Account", edit: "Edit Account" },
  submit: { create: "Create Account", edit: "Save Changes" },
  width: "max-w-xl",
  actionsInCard: true,
  check: (values) =>
    values.name.trim() === ""
      ? { errors: { name: NAME_REQUIRED } }
      : { request: values, errors: {} },
  sections: [
    {
      title: "Account Details",
      column: true,
      fields: [
        {
          name: "name",
          label: "Name *",
          placeholder: "e.g. MTN MoMo, Cash Register, GCB Bank",
          input: { required: true },
          clearsError: true,
        },
        { name: "type", label: "Type *", options: ACCOUNT_TYPES },
        {
          name: "currencyCode",
          id: "account-currency",
          label: "Currency",
          options: CURRENCY_OPTIONS,
          fixedAfterCreation: "Currency cannot be changed after creation.",
          shown: ({ extra }) => extra.multiCurrency,
        },
        {
          name: "accountNumber",
          id: "account-number",
          label: "Account Number",
          placeholder: "Optional account/phone number",
        },
        {
          name: "openingBalance",
          wire: "openingBalancePesewas",
          id: "account-opening",
          label: ({ values }) => `Opening Balance (${values.currencyCode})`,
          fixedAfterCreation: "Opening balance cannot be changed after creation.",
        },
        { name: "isDefault", id: "account-default", label: "Set as default account" },
      ],
    },
  ],
};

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
  const multiCurrency = useCompanySettings().data?.multiCurrencyEnabled === true;
  return (
    <RecordForm
      config={ACCOUNT_FORM}
      initial={initial}
      editing={editing}
      extra={{ multiCurrency }}
      saving={saving}
      onSave={onSave}
      onCancel={() => void navigate(LIST_PATH)}
    />
  );
}
