import { ArrowLeftIcon } from "lucide-react";
import { useState, type ComponentProps, type FormEvent, type ReactNode } from "react";
import { Link } from "react-router";
import { ENTITIES, ENTITY_CHOICES, type EntityType } from "@db/contract/entities.generated";
import { Button } from "@ui/button";
import { Card, CardContent, CardFooter, CardHeader, CardTitle } from "@ui/card";
import { Checkbox } from "@ui/checkbox";
import { cn } from "@ui/cn";
import { FormField } from "@ui/form-field";
import { Input, Label } from "@ui/input";
import { Select } from "@ui/select";
import { Textarea } from "@ui/textarea";

/** A kind of value as the entity contract names it; it chooses a field's control. */
export type FieldKind = (typeof ENTITIES)[EntityType]["fields"][number]["kind"];

/** What a form holds: texts as typed, and yes/no choices. */
export type FormValues<V> = { [K in keyof V]: string | boolean };

export type FormErrors<V extends FormValues<V>> = Partial<Record<keyof V & string, string>>;

export interface FormOption {
  value: string;
  label: string;
}

/** What a field's overrides see: the values, create or edit, and what the screen read for them. */
export interface FormContext<V extends FormValues<V>, X> {
  values: V;
  editing: boolean;
  extra: X;
  set: <K extends keyof V>(key: K, value: V[K]) => void;
  update: (change: (values: V) => V) => void;
}

type Computed<T, V extends FormValues<V>, X> = T | ((form: FormContext<V, X>) => T);

/** The props a special control is given in place of the one its kind chooses. */
export interface ControlProps<V extends FormValues<V>, X> {
  id: string;
  form: FormContext<V, X>;
  invalid: boolean;
}

/**
 * The other controls a kind's value may be typed with: a long text, a yes/no choice, the
 * platform's own select or checkbox.
 */
export type ControlOverride = "textarea" | "yesNo" | "nativeSelect" | "nativeCheckbox";

/** One field: its value's name, and where its screen departs from what its kind would show. */
export interface FieldConfig<V extends FormValues<V>, X = undefined> {
  name: keyof V & string;
  /** The contract field it types, when the value is named otherwise (`creditLimit`). */
  wire?: string;
  /** For values the contract does not list. */
  kind?: FieldKind;
  label: Computed<string, V, X>;
  /** The control's id; `<prefix>-<name>` unless told. */
  id?: string;
  control?: ControlOverride;
  /** A choice's options; the contract's one-of list, each value its own label, unless told. */
  options?: Computed<readonly FormOption[], V, X>;
  /** The option that stands for "nothing chosen" (the value ""); without one a placeholder shows. */
  blank?: FormOption;
  placeholder?: Computed<string | undefined, V, X>;
  hint?: Computed<string | undefined, V, X>;
  /** A hint said only when editing (a value fixed at creation). */
  fixedAfterCreation?: string;
  /** Spans both columns of the section. */
  wide?: boolean;
  /** No label element: the control names itself (a section of one text). */
  bare?: boolean;
  shown?: (form: FormContext<V, X>) => boolean;
  /** Typing in it takes its error away at once. */
  clearsError?: boolean;
  /** Attributes for the input beyond what the kind sets (min, required, maxLength...). */
  input?: ComponentProps<"input">;
  /** A long text's height in lines. */
  rows?: number;
  /** The whole control, for the few that are more than one input. */
  render?: (props: ControlProps<V, X>) => ReactNode;
  /** Choosing a value does more than set it. */
  onChange?: (value: string, form: FormContext<V, X>) => void;
}

export interface FormSection<V extends FormValues<V>, X = undefined> {
  title: string;
  fields: readonly FieldConfig<V, X>[];
  /** One column instead of the grid of two. */
  column?: boolean;
  shown?: (form: FormContext<V, X>) => boolean;
}

/** A whole record form: its entity, its sections and the words and paths around them. */
export interface RecordFormConfig<V extends FormValues<V>, R, X = undefined> {
  /** The contract entity the fields' kinds and choices come from. */
  entity?: EntityType;
  idPrefix: string;
  title: { create: string; edit: string };
  submit: { create: string; edit: string; saving?: string };
  sections: readonly FormSection<V, X>[];
  /** Checks the values; the request when they are sound, or the errors to show. */
  check: (values: V, form: FormContext<V, X>) => { request?: R; errors: FormErrors<V> };
  /** Cancel as a link to this path, with a back arrow beside the title, rather than a button. */
  cancelLink?: (form: FormContext<V, X>) => string;
  /** The buttons in the footer of the (single) card rather than under the cards. */
  actionsInCard?: boolean;
  width: "max-w-xl" | "max-w-2xl" | "max-w-3xl";
  centred?: boolean;
  /** Leaves the browser's own checks of required fields on. */
  browserChecks?: boolean;
  /** Dialogs and the like the form owns. */
  after?: (form: FormContext<V, X>) => ReactNode;
}

export interface RecordFormProps<V extends FormValues<V>, R, X> {
  config: RecordFormConfig<V, R, X>;
  initial: V;
  editing: boolean;
  extra: X;
  saving: boolean;
  /** Called only with a request the check passed. */
  onSave: (request: R) => void;
  /** Cancel's button, where the form has no cancel link. */
  onCancel?: () => void;
}

function computed<T, V extends FormValues<V>, X>(
  value: Computed<T, V, X>,
  form: FormContext<V, X>,
): T {
  return typeof value === "function" ? (value as (form: FormContext<V, X>) => T)(form) : value;
}

type ContractField = { wire: string; kind: FieldKind; oneOf?: keyof typeof ENTITY_CHOICES };

/** The contract's field of `entity` that a form value types. */
export function contractField(entity: EntityType, wire: string): ContractField | undefined {
  const fields: readonly ContractField[] = ENTITIES[entity].fields;
  return fields.find((field) => field.wire === wire);
}

/** The kind and one-of list a field's control is chosen by. */
export function fieldKind<V extends FormValues<V>, X>(
  entity: EntityType | undefined,
  entry: FieldConfig<V, X>,
): { kind: FieldKind; choices?: readonly string[] } {
  const field = entity ? contractField(entity, entry.wire ?? entry.name) : undefined;
  const kind = entry.kind ?? field?.kind;
  if (kind === undefined)
    throw new Error(`The field "${entry.name}" has no kind: the contract does not list it`);
  return field?.oneOf ? { kind, choices: ENTITY_CHOICES[field.oneOf] } : { kind };
}

/**
 * A record form: sections of fields, each control chosen by its kind unless the screen says
 * otherwise; Save checks the values and gives the request on, or shows each field's error.
 */
export function RecordForm<V extends FormValues<V>, R, X>({
  config,
  initial,
  editing,
  extra,
  saving,
  onSave,
  onCancel,
}: RecordFormProps<V, R, X>) {
  const [values, setValues] = useState(initial);
  const [errors, setErrors] = useState<FormErrors<V>>({});
  const form: FormContext<V, X> = {
    values,
    editing,
    extra,
    set: (key, value) => setValues((current) => ({ ...current, [key]: value })),
    update: setValues,
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const checked = config.check(values, form);
    setErrors(checked.errors);
    if (checked.request !== undefined) onSave(checked.request);
  };

  const cancelTo = config.cancelLink?.(form);
  const cancel =
    cancelTo !== undefined ? (
      <Button type="button" variant="outline" asChild>
        <Link to={cancelTo}>Cancel</Link>
      </Button>
    ) : (
      <Button type="button" variant="outline" onClick={onCancel}>
        Cancel
      </Button>
    );
  const submitText =
    saving && config.submit.saving
      ? config.submit.saving
      : editing
        ? config.submit.edit
        : config.submit.create;
  const actions = (
    <>
      {cancel}
      <Button type="submit" disabled={saving}>
        {submitText}
      </Button>
    </>
  );
  const title = editing ? config.title.edit : config.title.create;
  const sections = config.sections.filter((section) => section.shown?.(form) ?? true);

  return (
    <form
      noValidate={!config.browserChecks}
      onSubmit={submit}
      className={cn("flex flex-col gap-4", config.width, config.centred && "mx-auto")}
    >
      {cancelTo !== undefined ? (
        <div className="flex items-center gap-2">
          <Button variant="ghost" size="icon" asChild aria-label="Back">
            <Link to={cancelTo}>
              <ArrowLeftIcon />
            </Link>
          </Button>
          <h1 className="text-2xl font-semibold">{title}</h1>
        </div>
      ) : (
        <h1 className="text-2xl font-semibold">{title}</h1>
      )}
      {sections.map((section, index) => (
        <Card key={section.title}>
          <CardHeader>
            <CardTitle>{section.title}</CardTitle>
          </CardHeader>
          <CardContent
            className={section.column ? "flex flex-col gap-4" : "grid gap-4 sm:grid-cols-2"}
          >
            {section.fields
              .filter((entry) => entry.shown?.(form) ?? true)
              .map((entry) => (
                <FieldRow
                  key={entry.name}
                  config={config}
                  entry={entry}
                  form={form}
                  error={errors[entry.name]}
                  clearError={() =>
                    setErrors((current) => ({ ...current, [entry.name]: undefined }))
                  }
                />
              ))}
          </CardContent>
          {config.actionsInCard && index === sections.length - 1 && (
            <CardFooter className="justify-end gap-2">{actions}</CardFooter>
          )}
        </Card>
      ))}
      {!config.actionsInCard && <div className="flex justify-end gap-2">{actions}</div>}
      {config.after?.(form)}
    </form>
  );
}

function FieldRow<V extends FormValues<V>, R, X>({
  config,
  entry,
  form,
  error,
  clearError,
}: {
  config: RecordFormConfig<V, R, X>;
  entry: FieldConfig<V, X>;
  form: FormContext<V, X>;
  error: string | undefined;
  clearError: () => void;
}) {
  const id = entry.id ?? `${config.idPrefix}-${entry.name}`;
  const label = computed(entry.label, form);
  const hint =
    (form.editing ? entry.fixedAfterCreation : undefined) ??
    (entry.hint === undefined ? undefined : computed(entry.hint, form));
  const control = fieldControl(config.entity, entry, form, id, error, clearError);
  const wide = entry.wide ? "sm:col-span-2" : undefined;
  if (control.labelled === "beside") {
    return (
      <div className={cn("flex items-center gap-2", wide)}>
        {control.element}
        <Label htmlFor={id}>{label}</Label>
      </div>
    );
  }
  if (entry.bare) return control.element;
  return (
    <FormField id={id} label={label} error={error} className={wide} {...(hint ? { hint } : {})}>
      {control.element}
    </FormField>
  );
}

/**
 * The control for a field: the screen's own, or the one its kind chooses. Every kind of the
 * contract is named, so a new kind does not compile until forms know how to show it.
 */
function fieldControl<V extends FormValues<V>, X>(
  entity: EntityType | undefined,
  entry: FieldConfig<V, X>,
  form: FormContext<V, X>,
  id: string,
  error: string | undefined,
  clearError: () => void,
): { element: ReactNode; labelled?: "beside" } {
  const invalid = error !== undefined;
  if (entry.render) return { element: entry.render({ id, form, invalid }) };
  const value = form.values[entry.name];
  const change = (next: string) => {
    if (entry.clearsError) clearError();
    if (entry.onChange) entry.onChange(next, form);
    else form.set(entry.name, next as V[typeof entry.name]);
  };
  const disabled = form.editing && entry.fixedAfterCreation !== undefined;
  const placeholder =
    entry.placeholder === undefined ? undefined : computed(entry.placeholder, form);
  const text = typeof value === "string" ? value : "";
  const inputProps: ComponentProps<"input"> = {
    id,
    value: text,
    onChange: (event) => change(event.target.value),
    ...(invalid ? { "aria-invalid": true } : {}),
    ...(disabled ? { disabled } : {}),
    ...(placeholder !== undefined ? { placeholder } : {}),
    ...(entry.bare ? { "aria-label": label(entry, form) } : {}),
  };
  const { kind, choices } = fieldKind(entity, entry);
  const options =
    entry.options !== undefined
      ? computed(entry.options, form)
      : choices?.map((choice) => ({ value: choice, label: choice }));

  if (entry.control === "yesNo") {
    return {
      element: (
        <Select
          id={id}
          value={value === true ? "yes" : "no"}
          options={YES_NO}
          onValueChange={(next) => form.set(entry.name, (next === "yes") as V[typeof entry.name])}
        />
      ),
    };
  }
  if (entry.control === "nativeCheckbox") {
    return {
      labelled: "beside",
      element: (
        <input
          id={id}
          type="checkbox"
          className="size-4"
          checked={value === true}
          onChange={(event) => form.set(entry.name, event.target.checked as V[typeof entry.name])}
        />
      ),
    };
  }
  if (entry.control === "nativeSelect") {
    return {
      element: (
        <select
          id={id}
          className="h-9 rounded-md border border-border bg-background px-3 text-sm"
          value={text}
          onChange={(event) => change(event.target.value)}
        >
          {(options ?? []).map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      ),
    };
  }
  if (entry.control === "textarea") {
    return {
      element: (
        <Textarea
          id={id}
          {...(invalid ? { "aria-invalid": true } : {})}
          {...(placeholder !== undefined ? { placeholder } : {})}
          {...(entry.bare ? { "aria-label": label(entry, form) } : {})}
          className={entry.bare && entry.wide ? "sm:col-span-2" : undefined}
          value={text}
          onChange={(event) => change(event.target.value)}
          {...(entry.rows ? { rows: entry.rows } : {})}
        />
      ),
    };
  }
  if (options !== undefined) {
    return {
      element: (
        <Select
          id={id}
          value={entry.blank ? text || entry.blank.value : text || undefined}
          {...(placeholder !== undefined ? { placeholder } : {})}
          options={entry.blank ? [entry.blank, ...options] : options}
          onValueChange={(next) => change(entry.blank && next === entry.blank.value ? "" : next)}
          {...(disabled ? { disabled } : {})}
          {...(invalid ? { "aria-invalid": true } : {})}
        />
      ),
    };
  }

  switch (kind) {
    case "text":
      return { element: <Input {...inputProps} {...entry.input} /> };
    case "money":
    case "positiveMoney":
    case "foreignMoney":
      return { element: <Input {...inputProps} {...AMOUNT} {...entry.input} /> };
    case "signedMoney":
      return { element: <Input {...inputProps} type="number" step="0.01" {...entry.input} /> };
    case "count":
    case "integer":
      return { element: <Input {...inputProps} type="number" min="0" {...entry.input} /> };
    case "number":
      return { element: <Input {...inputProps} type="number" {...entry.input} /> };
    case "date":
      return { element: <Input {...inputProps} type="date" {...entry.input} /> };
    case "time":
      return { element: <Input {...inputProps} type="datetime-local" {...entry.input} /> };
    case "flag":
      return {
        labelled: "beside",
        element: (
          <Checkbox
            id={id}
            checked={value === true}
            onCheckedChange={(checked) =>
              form.set(entry.name, (checked === true) as V[typeof entry.name])
            }
          />
        ),
      };
    case "reference":
      throw new Error(`The reference "${entry.name}" needs its options or a control of its own`);
    case "lines":
      throw new Error(`The lines "${entry.name}" are edited by a table of their own, not a field`);
    default:
      return unreachable(kind);
  }
}

function label<V extends FormValues<V>, X>(entry: FieldConfig<V, X>, form: FormContext<V, X>) {
  return computed(entry.label, form);
}

function unreachable(kind: never): never {
  throw new Error(`No control for the kind "${String(kind)}"`);
}

const YES_NO: readonly FormOption[] = [
  { value: "yes", label: "Yes" },
  { value: "no", label: "No" },
];

const AMOUNT = {
  type: "number",
  step: "0.01",
  min: "0",
  inputMode: "decimal",
  className: "tabular-nums",
} as const;
