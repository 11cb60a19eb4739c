import { useNavigate, useParams } from "react-router";
import { RecordForm, type RecordFormConfig } from "@records/kit/record-form";
import { RecordLoad, saved } from "@records/kit/record-load";
import {
  listQuery,
  queryRows,
  RecordListScreen,
  type RecordListConfig,
} from "@records/kit/record-list-screen";
import { LoadingState } from "@ui/states";
import { NAME_REQUIRED } from "./party-form";
import type { PartyGroup } from "./party-model";
import {
  useDeletePartyGroup,
  usePartyGroup,
  usePartyGroups,
  useSavePartyGroup,
  type GroupRequest,
} from "./party-service";

const LIST_PATH = "/settings/party-groups";

const GROUP_LIST: RecordListConfig<PartyGroup> = {
  title: "Party Groups",
  create: { label: "New Group", to: `${LIST_PATH}/new` },
  search: { placeholder: "Search groups...", live: true },
  useRows: (params) => queryRows(usePartyGroups(listQuery(params))),
  rowKey: (g) => g.id,
  rowName: (g) => g.name,
  editPath: (g) => `${LIST_PATH}/${g.id}/edit`,
  columns: [
    { key: "name", header: "Name", cell: (g) => <span className="font-medium">{g.name}</span> },
    { key: "description", header: "Description", cell: (g) => g.description || "-" },
    { key: "parties", header: "Parties", align: "right", cell: (g) => g.partyCount },
  ],
  remove: {
    useMutation: useDeletePartyGroup,
    title: (g) => `Delete group "${g.name}"? Parties in this group will be unassigned.`,
    done: "Party group deleted",
  },
  rowActions: {
    style: "menu",
    actions: [
      { label: "Edit", does: "edit" },
      { label: "Delete", does: "remove", destructive: true },
    ],
  },
  empty: "No party groups found. Create one to organize your parties.",
};

/** "/settings/party-groups": groups with their party counts; the search goes to the service. */
export function PartyGroupListPage() {
  return <RecordListScreen config={GROUP_LIST} />;
}

/** "/settings/party-groups/new" and "/settings/party-groups/:id/edit". */
export function PartyGroupFormPage() {
  const { id } = useParams();
  const existing = usePartyGroup(id);
  if (id === undefined) return <GroupForm />;
  return (
    <RecordLoad read={existing} loading={<LoadingState />} missing="Party group not found">
      {(group) => <GroupForm id={id} group={group} />}
    </RecordLoad>
  );
}

interface GroupFormValues {
  name: string;
  description: string;
}

// Party groups are the service's own records, outside the entity contract.
const GROUP_FORM: RecordFormConfig<GroupFormValues, GroupRequest> = {
  idPrefix: "group",
  title: { create: "New Party Group", edit: "Edit Party Group" },
  submit: { create: "Create Group", edit: "Save Changes" },
  width: "max-w-xl",
  actionsInCard: true,
  check: (values) => {
    if (values.name.trim() === "") return { errors: { name: NAME_REQUIRED } };
    const request: GroupRequest = { name: values.name.trim() };
    if (values.description.trim() !== "") request.description = values.description.trim();
    return { request, errors: {} };
  },
  sections: [
    {
      title: "Group Details",
      column: true,
      fields: [
        { name: "name", kind: "text", label: "Name *", placeholder: "e.g., Wholesale Customers" },
        { name: "description", kind: "text", label: "Description" },
      ],
    },
  ],
};

function GroupForm({ id, group }: { id?: string; group?: PartyGroup }) {
  const navigate = useNavigate();
  const save = useSavePartyGroup(id);
  const editing = id !== undefined;
  return (
    <RecordForm
      config={GROUP_FORM}
      initial={{ name: group?.name ?? "", description: group?.description ?? "" }}
      editing={editing}
      extra={undefined}
      saving={save.isPending}
      onSave={(request) =>
        save.mutate(
          request,
          saved(
            editing ? "Party group updated" : "Party group created",
            () => void navigate(LIST_PATH),
          ),
        )
      }
      onCancel={() => void navigate(LIST_PATH)}
    />
  );
}
