import { useNavigate, useParams } from "react-router";
import { RecordForm, type RecordFormConfig } from "@records/kit/record-form";
import { RecordLoad, saved } from "@records/kit/record-load";
import { LoadingState } from "@ui/states";
import { useCreateParty, useParty, useUpdateParty } from "./party-data";
import {
  checkPartyForm,
  emptyPartyForm,
  partyFormFrom,
  type PartyFormValues,
  type PartyRequest,
} from "./party-form";
import { GHANA_REGIONS, type Party, type PartyGroup } from "./party-model";
import { usePartyGroups } from "./party-service";

/** "/parties/new" and "/parties/:id/edit". */
export function PartyFormPage() {
  const { id } = useParams();
  if (id === undefined) return <CreateParty />;
  return <EditParty id={id} />;
}

function CreateParty() {
  const navigate = useNavigate();
  const create = useCreateParty();
  const groups = usePartyGroups({ pageSize: 100 });
  return (
    <PartyForm
      initial={emptyPartyForm()}
      groups={groups.data?.rows ?? []}
      saving={create.isLoading}
      onCancel={() => void navigate(-1)}
      onSave={(request) =>
        create.mutate(
          request,
          saved("Party created", (party) => void navigate(`/parties/${party.id}`)),
        )
      }
    />
  );
}

function EditParty({ id }: { id: string }) {
  const navigate = useNavigate();
  const party = useParty(id);
  const update = useUpdateParty(id);
  const groups = usePartyGroups({ pageSize: 100 });
  return (
    <RecordLoad
      read={party}
      loading={<LoadingState text="Loading party..." />}
      missing="Party not found"
    >
      {(stored) => (
        <PartyForm
          party={stored}
          initial={partyFormFrom(stored)}
          groups={groups.data?.rows ?? []}
          saving={update.isLoading}
          onCancel={() => void navigate(-1)}
          onSave={(request) =>
            update.mutate(
              request,
              saved("Party updated", () => void navigate(`/parties/${id}`)),
            )
          }
        />
      )}
    </RecordLoad>
  );
}

const NO_GROUP = { value: "none", label: "No group" };

const PARTY_FORM: RecordFormConfig<PartyFormValues, PartyRequest, readonly PartyGroup[]> = {
  entity: "party",
  idPrefix: "party",
  title: { create: "New Party", edit: "Edit Party" },
  submit: { create: "Create Party", edit: "Save Changes" },
  width: "max-w-3xl",
  check: (values, form) => {
    const checked = checkPartyForm(values, form.editing);
    return checked.ok ? { request: checked.request, errors: {} } : { errors: checked.errors };
  },
  sections: [
    {
      title: "Basic Information",
      fields: [
        { name: "name", label: "Name *", wide: true },
        { name: "type", label: "Type *" },
        {
          name: "groupId",
          label: "Party Group",
          id: "party-group",
          blank: NO_GROUP,
          options: ({ extra }) => extra.map((g) => ({ value: g.id, label: g.name })),
          shown: ({ extra }) => extra.length > 0,
        },
        { name: "phone", label: "Phone", placeholder: "+233 XX XXX XXXX" },
        { name: "email", label: "Email", input: { type: "email" } },
      ],
    },
    {
      title: "Business Details",
      fields: [
        { name: "tin", label: "TIN (Taxpayer Identification Number)", placeholder: "GRA TIN" },
        { name: "address", label: "Address" },
        { name: "city", label: "City" },
        {
          name: "region",
          label: "Region",
          placeholder: "Select region",
          options: GHANA_REGIONS.map((r) => ({ value: r, label: r })),
        },
      ],
    },
    {
      title: "Financial",
      fields: [
        {
          name: "creditLimit",
          wire: "creditLimitPesewas",
          id: "party-credit-limit",
          label: "Credit Limit (GHS)",
        },
        {
          name: "openingBalance",
          wire: "openingBalancePesewas",
          id: "party-opening",
          label: "Opening Balance (GHS)",
          fixedAfterCreation: "Opening balance cannot be changed after creation.",
        },
      ],
    },
    {
      title: "Notes",
      fields: [
        {
          name: "notes",
          label: "Notes",
          control: "textarea",
          bare: true,
          wide: true,
          placeholder: "Internal notes about this party...",
        },
      ],
    },
  ],
};

interface PartyFormProps {
  /** The stored party when editing. */
  party?: Party;
  initial: PartyFormValues;
  groups: readonly PartyGroup[];
  saving: boolean;
  onSave: (request: PartyRequest) => void;
  onCancel: () => void;
}

/** The four cards of the party form; `onSave` is called only with a valid request. */
export function PartyForm({ party, initial, groups, saving, onSave, onCancel }: PartyFormProps) {
  return (
    <RecordForm
      config={PARTY_FORM}
      initial={initial}
      editing={party !== undefined}
      extra={groups}
      saving={saving}
      onSave={onSave}
      onCancel={onCancel}
    />
  );
}
