import { useState, type ComponentProps, type FormEvent, type ReactNode } from "react";
import { useNavigate, useParams } from "react-router";
import { Button } from "@ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { FieldError, Input, Label } from "@ui/input";
import { Select } from "@ui/select";
import { LoadingState } from "@ui/states";
import { Textarea } from "@ui/textarea";
import { notify } from "@ui/toaster";
import { useCreateParty, useParty, useUpdateParty } from "./party-data";
import {
  checkPartyForm,
  emptyPartyForm,
  partyFormFrom,
  type PartyFormErrors,
  type PartyFormValues,
  type PartyRequest,
} from "./party-form";
import { GHANA_REGIONS, PARTY_TYPES, type Party, type PartyGroup } from "./party-model";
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
        create.mutate(request, {
          onSuccess: (party) => {
            notify.success("Party created");
            void navigate(`/parties/${party.id}`);
          },
          onError: (error) => notify.error(error.message),
        })
      }
    />
  );
}

function EditParty({ id }: { id: string }) {
  const navigate = useNavigate();
  const party = useParty(id);
  const update = useUpdateParty(id);
  const groups = usePartyGroups({ pageSize: 100 });
  if (party.isLoading) return <LoadingState text="Loading party..." />;
  if (!party.data) {
    return (
      <p role="alert" className="text-destructive">
        {party.error?.message ?? "Party not found"}
      </p>
    );
  }
  return (
    <PartyForm
      party={party.data}
      initial={partyFormFrom(party.data)}
      groups={groups.data?.rows ?? []}
      saving={update.isLoading}
      onCancel={() => void navigate(-1)}
      onSave={(request) =>
        update.mutate(request, {
          onSuccess: () => {
            notify.success("Party updated");
            void navigate(`/parties/${id}`);
          },
          onError: (error) => notify.error(error.message),
        })
      }
    />
  );
}

interface PartyFormProps {
  /** The stored party when editing. */
  party?: Party;
  initial: PartyFormValues;
  groups: readonly PartyGroup[];
  saving: boolean;
  onSave: (request: PartyRequest) => void;
  onCancel: () => void;
}

const NO_GROUP = "none";

/** The four cards of the party form; `onSave` is called only with a valid request. */
export function PartyForm({ party, initial, groups, saving, onSave, onCancel }: PartyFormProps) {
  const [values, setValues] = useState(initial);
  const [errors, setErrors] = useState<PartyFormErrors>({});
  const editing = party !== undefined;
  const set = <K extends keyof PartyFormValues>(key: K, value: PartyFormValues[K]) =>
    setValues((v) => ({ ...v, [key]: value }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const checked = checkPartyForm(values, editing);
    if (!checked.ok) {
      setErrors(checked.errors);
      return;
    }
    setErrors({});
    onSave(checked.request);
  };

  return (
    <form noValidate onSubmit={submit} className="flex max-w-3xl flex-col gap-4">
      <h1 className="text-2xl font-semibold">{editing ? "Edit Party" : "New Party"}</h1>
      <Section title="Basic Information">
        <Field id="party-name" label="Name *" error={errors.name} className="sm:col-span-2">
          <Input
            id="party-name"
            aria-invalid={errors.name !== undefined}
            value={values.name}
            onChange={(e) => set("name", e.target.value)}
          />
        </Field>
        <Field id="party-type" label="Type *">
          <Select
            id="party-type"
            value={values.type}
            options={PARTY_TYPES.map((t) => ({ value: t, label: t }))}
            onValueChange={(type) => set("type", type)}
          />
        </Field>
        {groups.length > 0 && (
          <Field id="party-group" label="Party Group">
            <Select
              id="party-group"
              value={values.groupId || NO_GROUP}
              options={[
                { value: NO_GROUP, label: "No group" },
                ...groups.map((g) => ({ value: g.id, label: g.name })),
              ]}
              onValueChange={(group) => set("groupId", group === NO_GROUP ? "" : group)}
            />
          </Field>
        )}
        <Field id="party-phone" label="Phone">
          <Input
            id="party-phone"
            placeholder="+233 XX XXX XXXX"
            value={values.phone}
            onChange={(e) => set("phone", e.target.value)}
          />
        </Field>
        <Field id="party-email" label="Email">
          <Input
            id="party-email"
            type="email"
            value={values.email}
            onChange={(e) => set("email", e.target.value)}
          />
        </Field>
      </Section>
      <Section title="Business Details">
        <Field id="party-tin" label="TIN (Taxpayer Identification Number)">
          <Input
            id="party-tin"
            placeholder="GRA TIN"
            value={values.tin}
            onChange={(e) => set("tin", e.target.value)}
          />
        </Field>
        <Field id="party-address" label="Address">
          <Input
            id="party-address"
            value={values.address}
            onChange={(e) => set("address", e.target.value)}
          />
        </Field>
        <Field id="party-city" label="City">
          <Input
            id="party-city"
            value={values.city}
            onChange={(e) => set("city", e.target.value)}
          />
        </Field>
        <Field id="party-region" label="Region">
          <Select
            id="party-region"
            value={values.region || undefined}
            placeholder="Select region"
            options={GHANA_REGIONS.map((r) => ({ value: r, label: r }))}
            onValueChange={(region) => set("region", region)}
          />
        </Field>
      </Section>
      <Section title="Financial">
        <Field id="party-credit-limit" label="Credit Limit (GHS)" error={errors.creditLimit}>
          <MoneyField
            id="party-credit-limit"
            invalid={errors.creditLimit !== undefined}
            value={values.creditLimit}
            onChange={(e) => set("creditLimit", e.target.value)}
          />
        </Field>
        <Field id="party-opening" label="Opening Balance (GHS)" error={errors.openingBalance}>
          <MoneyField
            id="party-opening"
            invalid={errors.openingBalance !== undefined}
            disabled={editing}
            value={values.openingBalance}
            onChange={(e) => set("openingBalance", e.target.value)}
          />
          {editing && (
            <p className="text-sm text-muted-foreground">
              Opening balance cannot be changed after creation.
            </p>
          )}
        </Field>
      </Section>
      <Section title="Notes">
        <Textarea
          aria-label="Notes"
          className="sm:col-span-2"
          placeholder="Internal notes about this party..."
          value={values.notes}
          onChange={(e) => set("notes", e.target.value)}
        />
      </Section>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="outline" onClick={onCancel}>
          Cancel
        </Button>
        <Button type="submit" disabled={saving}>
          {editing ? "Save Changes" : "Create Party"}
        </Button>
      </div>
    </form>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>{title}</CardTitle>
      </CardHeader>
      <CardContent className="grid gap-4 sm:grid-cols-2">{children}</CardContent>
    </Card>
  );
}

function Field({
  id,
  label,
  error,
  className,
  children,
}: {
  id: string;
  label: string;
  error?: string | undefined;
  className?: string;
  children: ReactNode;
}) {
  return (
    <div className={cn("flex flex-col gap-2", className)}>
      <Label htmlFor={id}>{label}</Label>
      {children}
      <FieldError>{error}</FieldError>
    </div>
  );
}

function MoneyField({ invalid, ...props }: ComponentProps<typeof Input> & { invalid: boolean }) {
  return (
    <Input
      type="number"
      step="0.01"
      min="0"
      inputMode="decimal"
      aria-invalid={invalid}
      className="tabular-nums"
      {...props}
    />
  );
}
