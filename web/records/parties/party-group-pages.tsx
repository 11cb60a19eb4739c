import { EllipsisIcon, PlusIcon } from "lucide-react";
import { useState, type FormEvent } from "react";
import { Link, useNavigate, useParams } from "react-router";
import { Button } from "@ui/button";
import { Card, CardContent, CardFooter, CardHeader, CardTitle } from "@ui/card";
import { confirm } from "@ui/confirm-dialog";
import { DataTable, type Column } from "@ui/data-table";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@ui/dropdown-menu";
import { FieldError, Input, Label } from "@ui/input";
import { PAGE_SIZE } from "@ui/pager";
import { LoadingState } from "@ui/states";
import { notify } from "@ui/toaster";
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

/** "/settings/party-groups": groups with their party counts; the search goes to the service. */
export function PartyGroupListPage() {
  const navigate = useNavigate();
  const [search, setSearch] = useState("");
  const [page, setPage] = useState(1);
  const groups = usePartyGroups({ page, pageSize: PAGE_SIZE, ...(search ? { search } : {}) });
  const remove = useDeletePartyGroup();

  const askDelete = async (group: PartyGroup) => {
    const yes = await confirm({
      title: `Delete group "${group.name}"? Parties in this group will be unassigned.`,
      confirmText: "Delete",
      destructive: true,
    });
    if (!yes) return;
    remove.mutate(group.id, {
      onSuccess: () => notify.success("Party group deleted"),
      onError: (error) => notify.error(error.message),
    });
  };

  const columns: Column<PartyGroup>[] = [
    { key: "name", header: "Name", cell: (g) => <span className="font-medium">{g.name}</span> },
    { key: "description", header: "Description", cell: (g) => g.description || "-" },
    { key: "parties", header: "Parties", align: "right", cell: (g) => g.partyCount },
    {
      key: "actions",
      header: "",
      align: "right",
      cell: (g) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${g.name}`}>
              <EllipsisIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={() => void navigate(`${LIST_PATH}/${g.id}/edit`)}>
              Edit
            </DropdownMenuItem>
            <DropdownMenuItem variant="destructive" onSelect={() => void askDelete(g)}>
              Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ];

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h1 className="text-2xl font-semibold">Party Groups</h1>
        <Button asChild>
          <Link to={`${LIST_PATH}/new`}>
            <PlusIcon />
            New Group
          </Link>
        </Button>
      </div>
      <Input
        type="search"
        className="max-w-sm"
        placeholder="Search groups..."
        aria-label="Search groups..."
        value={search}
        onChange={(e) => {
          setSearch(e.target.value);
          setPage(1);
        }}
      />
      <Card>
        <CardContent className="p-0">
          <DataTable
            columns={columns}
            rows={groups.data?.rows}
            rowKey={(g) => g.id}
            isLoading={groups.isPending}
            error={groups.isError ? groups.error.message : null}
            empty="No party groups found. Create one to organize your parties."
            {...(groups.data
              ? {
                  paging: {
                    page: groups.data.meta.page,
                    totalPages: groups.data.meta.totalPages,
                    totalCount: groups.data.meta.totalCount,
                    onPageChange: setPage,
                  },
                }
              : {})}
          />
        </CardContent>
      </Card>
    </div>
  );
}

/** "/settings/party-groups/new" and "/settings/party-groups/:id/edit". */
export function PartyGroupFormPage() {
  const { id } = useParams();
  const existing = usePartyGroup(id);
  if (id === undefined) return <GroupForm />;
  if (existing.isPending) return <LoadingState />;
  if (existing.isError) {
    return (
      <p role="alert" className="text-destructive">
        {existing.error.message}
      </p>
    );
  }
  return <GroupForm id={id} group={existing.data} />;
}

function GroupForm({ id, group }: { id?: string; group?: PartyGroup }) {
  const navigate = useNavigate();
  const save = useSavePartyGroup(id);
  const [name, setName] = useState(group?.name ?? "");
  const [description, setDescription] = useState(group?.description ?? "");
  const [error, setError] = useState<string | undefined>();
  const editing = id !== undefined;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "") {
      setError(NAME_REQUIRED);
      return;
    }
    setError(undefined);
    const body: GroupRequest = { name: name.trim() };
    if (description.trim() !== "") body.description = description.trim();
    save.mutate(body, {
      onSuccess: () => {
        notify.success(editing ? "Party group updated" : "Party group created");
        void navigate(LIST_PATH);
      },
      onError: (failure) => notify.error(failure.message),
    });
  };

  return (
    <form noValidate onSubmit={submit} className="flex max-w-xl flex-col gap-4">
      <h1 className="text-2xl font-semibold">{editing ? "Edit Party Group" : "New Party Group"}</h1>
      <Card>
        <CardHeader>
          <CardTitle>Group Details</CardTitle>
        </CardHeader>
        <CardContent className="flex flex-col gap-4">
          <div className="flex flex-col gap-2">
            <Label htmlFor="group-name">Name *</Label>
            <Input
              id="group-name"
              placeholder="e.g., Wholesale Customers"
              aria-invalid={error !== undefined}
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
            <FieldError>{error}</FieldError>
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="group-description">Description</Label>
            <Input
              id="group-description"
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />
          </div>
        </CardContent>
        <CardFooter className="justify-end">
          <Button type="button" variant="outline" onClick={() => void navigate(LIST_PATH)}>
            Cancel
          </Button>
          <Button type="submit" disabled={save.isPending}>
            {editing ? "Save Changes" : "Create Group"}
          </Button>
        </CardFooter>
      </Card>
    </form>
  );
}
