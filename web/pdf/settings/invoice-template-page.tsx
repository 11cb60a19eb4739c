import { Check } from "lucide-react";
import { useState } from "react";
import {
  useCompanySettings,
  useUpdateCompanySettings,
  type CompanySettings,
} from "@account/company-settings";
import { Button } from "@ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@ui/card";
import { cn } from "@ui/cn";
import { Input, Label } from "@ui/input";
import { ErrorState, LoadingState } from "@ui/states";
import { Switch } from "@ui/switch";
import { notify } from "@ui/toaster";
import {
  FOOTER_MAX_LENGTH,
  TEMPLATE_NAMES,
  type InvoiceSettings,
  type PdfCompany,
  type TemplateName,
} from "../render-model";
import { TemplatePreview } from "./template-preview";
import {
  ACCENT_SWATCHES,
  TEMPLATE_DESCRIPTIONS,
  acceptAccentInput,
  accentField,
  chooseTemplate,
  completeAccent,
  initialChoice,
  saveRequest,
  type TemplateChoice,
} from "./template-settings";

/** A small drawing of a template's layout in the current accent colours. */
function MiniPreview({
  template,
  settings,
}: {
  template: TemplateName;
  settings: InvoiceSettings;
}) {
  const accent = template === "Branded" ? settings.brandedAccentColor : settings.accentColor;
  const bar = (width: string, color = "#d4d4d4") => (
    <div className="h-1 rounded-sm" style={{ width, backgroundColor: color }} />
  );
  if (template === "Thermal") {
    return (
      <div className="mx-auto flex h-24 w-12 flex-col items-center gap-1 bg-white p-1 shadow-sm">
        {bar("70%", "#404040")}
        {bar("50%")}
        <div className="w-full border-t border-dashed border-neutral-400" />
        {bar("90%")}
        {bar("90%")}
        {bar("90%")}
        <div className="w-full border-t border-double border-neutral-400" />
        {bar("60%", "#404040")}
      </div>
    );
  }
  return (
    <div className="mx-auto flex h-24 w-20 flex-col gap-1 overflow-hidden bg-white shadow-sm">
      {template === "Modern" ? (
        <div
          className="flex h-6 items-center justify-between px-1"
          style={{ backgroundColor: accent }}
        >
          {bar("40%", "#ffffff")}
          {bar("25%", "#ffffff")}
        </div>
      ) : template === "Branded" ? (
        <div className="flex flex-col items-center gap-0.5 px-1 pt-1">
          <div className="size-2 rounded-sm" style={{ backgroundColor: accent }} />
          {bar("50%", accent)}
          <div className="h-px w-full" style={{ backgroundColor: accent }} />
        </div>
      ) : (
        <div className="flex justify-between px-1 pt-1">
          {bar("40%", "#404040")}
          {bar("25%", template === "Minimal" ? "#a3a3a3" : "#404040")}
        </div>
      )}
      <div className="flex flex-col gap-1 px-1">
        <div
          className="h-1.5 w-full"
          style={{
            backgroundColor:
              template === "Modern" || template === "Branded"
                ? accent
                : template === "Classic"
                  ? "#e5e5e5"
                  : "transparent",
            borderBottom: template === "Minimal" ? "1px solid #d4d4d4" : undefined,
          }}
        />
        {bar("100%")}
        {bar("100%")}
        {bar("100%")}
        <div className="self-end">{bar("1.5rem", template === "Classic" ? "#404040" : accent)}</div>
      </div>
    </div>
  );
}

function SwitchRow({
  id,
  label,
  checked,
  onChange,
}: {
  id: string;
  label: string;
  checked: boolean;
  onChange: (value: boolean) => void;
}) {
  return (
    <div className="flex items-center justify-between gap-4">
      <Label htmlFor={id}>{label}</Label>
      <Switch id={id} checked={checked} onCheckedChange={onChange} />
    </div>
  );
}

function ChoiceButtons<T extends string | boolean>({
  options,
  value,
  onChange,
}: {
  options: readonly { value: T; label: string }[];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <div className="flex flex-wrap gap-2">
      {options.map((o) => (
        <Button
          key={String(o.value)}
          type="button"
          size="sm"
          variant={o.value === value ? "default" : "outline"}
          aria-pressed={o.value === value}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </Button>
      ))}
    </div>
  );
}

function TemplateEditor({ company }: { company: CompanySettings }) {
  const [choice, setChoice] = useState<TemplateChoice>(() => initialChoice(company));
  const [changes, setChanges] = useState(0);
  const field = accentField(choice.template);
  const [accentText, setAccentText] = useState(choice.settings[field]);
  const save = useUpdateCompanySettings();

  const change = (next: TemplateChoice) => {
    setChoice(next);
    setChanges((n) => n + 1);
  };
  const set = <K extends keyof InvoiceSettings>(key: K, value: InvoiceSettings[K]) =>
    change({ ...choice, settings: { ...choice.settings, [key]: value } });
  const pick = (template: TemplateName) => {
    const next = chooseTemplate(choice, template);
    setAccentText(next.settings[accentField(template)]);
    change(next);
  };
  const typeAccent = (typed: string) => {
    const accepted = acceptAccentInput(accentText, typed);
    setAccentText(accepted);
    const complete = completeAccent(accepted);
    if (complete) set(field, complete);
  };
  const onSave = () =>
    save.mutate(saveRequest(company, choice), {
      onSuccess: () => notify.success("Invoice template saved"),
      onError: (error) => notify.error(error.message),
    });

  const thermal = choice.template === "Thermal";
  const accent = choice.settings[field];
  return (
    <div className="grid gap-6 xl:grid-cols-[minmax(0,1fr)_minmax(0,1fr)]">
      <div className="flex flex-col gap-6">
        <Card>
          <CardHeader>
            <CardTitle>Choose Template</CardTitle>
          </CardHeader>
          <CardContent className="grid grid-cols-2 gap-3 sm:grid-cols-3">
            {TEMPLATE_NAMES.map((name) => {
              const chosen = name === choice.template;
              return (
                <button
                  key={name}
                  type="button"
                  aria-pressed={chosen}
                  onClick={() => pick(name)}
                  className={cn(
                    "relative flex flex-col gap-2 rounded-md border p-3 text-left transition-colors hover:bg-muted",
                    chosen ? "border-primary ring-2 ring-primary" : "border-border",
                  )}
                >
                  {chosen && (
                    <Check className="absolute right-2 top-2 size-4 text-primary" aria-hidden />
                  )}
                  <div className="rounded bg-muted p-2">
                    <MiniPreview template={name} settings={choice.settings} />
                  </div>
                  <span className="text-sm font-medium">{name}</span>
                  <span className="text-xs text-muted-foreground">
                    {TEMPLATE_DESCRIPTIONS[name]}
                  </span>
                </button>
              );
            })}
          </CardContent>
        </Card>

        <Card>
          <CardHeader>
            <CardTitle>Customize</CardTitle>
          </CardHeader>
          <CardContent className="flex flex-col gap-5">
            <div className="flex flex-col gap-2">
              <Label htmlFor="accent-color">Accent Color</Label>
              <p className="text-xs text-muted-foreground">
                Applies to the {choice.template === "Branded" ? "Branded" : "Modern"} template
                header and table accents.
              </p>
              <div className="flex flex-wrap items-center gap-2">
                {ACCENT_SWATCHES.map((swatch) => (
                  <button
                    key={swatch.color}
                    type="button"
                    title={swatch.name}
                    aria-label={swatch.name}
                    aria-pressed={accent.toLowerCase() === swatch.color.toLowerCase()}
                    onClick={() => {
                      setAccentText(swatch.color);
                      set(field, swatch.color);
                    }}
                    className={cn(
                      "size-8 rounded-full border-2",
                      accent.toLowerCase() === swatch.color.toLowerCase()
                        ? "border-foreground"
                        : "border-transparent",
                    )}
                    style={{ backgroundColor: swatch.color }}
                  />
                ))}
                <Input
                  id="accent-color"
                  className="w-28"
                  maxLength={7}
                  placeholder="#4900FF"
                  value={accentText}
                  onChange={(e) => typeAccent(e.target.value)}
                />
              </div>
            </div>

            {thermal ? (
              <div className="flex flex-col gap-2">
                <Label>Receipt Width</Label>
                <ChoiceButtons
                  options={[
                    { value: "Thermal58mm", label: "58 mm" },
                    { value: "Thermal80mm", label: "80 mm" },
                  ]}
                  value={choice.settings.paperSize}
                  onChange={(v) => set("paperSize", v)}
                />
              </div>
            ) : (
              <>
                <div className="flex flex-col gap-2">
                  <Label>Paper Size</Label>
                  <ChoiceButtons
                    options={[
                      { value: "A4", label: "A4" },
                      { value: "A5", label: "A5" },
                      { value: "Letter", label: "Letter" },
                    ]}
                    value={choice.settings.paperSize}
                    onChange={(v) => set("paperSize", v)}
                  />
                </div>
                <div className="flex flex-col gap-2">
                  <Label>Orientation</Label>
                  <ChoiceButtons
                    options={[
                      { value: false, label: "Portrait" },
                      { value: true, label: "Landscape" },
                    ]}
                    value={choice.settings.isLandscape}
                    onChange={(v) => set("isLandscape", v)}
                  />
                </div>
              </>
            )}

            <div className="flex flex-col gap-3">
              <Label>Show on Invoice</Label>
              <SwitchRow
                id="show-address"
                label="Company Address"
                checked={choice.settings.showCompanyAddress}
                onChange={(v) => set("showCompanyAddress", v)}
              />
              <SwitchRow
                id="show-phone"
                label="Phone"
                checked={choice.settings.showCompanyPhone}
                onChange={(v) => set("showCompanyPhone", v)}
              />
              <SwitchRow
                id="show-email"
                label="Email"
                checked={choice.settings.showCompanyEmail}
                onChange={(v) => set("showCompanyEmail", v)}
              />
              <SwitchRow
                id="show-tin"
                label="TIN"
                checked={choice.settings.showCompanyTIN}
                onChange={(v) => set("showCompanyTIN", v)}
              />
              <SwitchRow
                id="show-website"
                label="Website"
                checked={choice.settings.showCompanyWebsite}
                onChange={(v) => set("showCompanyWebsite", v)}
              />
              <SwitchRow
                id="show-signature"
                label="Digital Signature"
                checked={choice.settings.showSignature}
                onChange={(v) => set("showSignature", v)}
              />
            </div>

            <div className="flex flex-col gap-2">
              <Label htmlFor="footer-text">Footer Text</Label>
              <Input
                id="footer-text"
                maxLength={FOOTER_MAX_LENGTH}
                placeholder="e.g. Thank you for your business!"
                value={choice.settings.footerText ?? ""}
                onChange={(e) => set("footerText", e.target.value.slice(0, FOOTER_MAX_LENGTH))}
              />
            </div>
          </CardContent>
        </Card>
        <div>
          <Button onClick={onSave} disabled={save.isPending}>
            {save.isPending ? "Saving..." : "Save Template"}
          </Button>
        </div>
      </div>

      <Card>
        <CardHeader>
          <CardTitle>PDF Preview</CardTitle>
          <CardDescription>{choice.template}</CardDescription>
        </CardHeader>
        <CardContent>
          <TemplatePreview company={company as PdfCompany} choice={choice} changes={changes} />
        </CardContent>
      </Card>
    </div>
  );
}

/** "/settings/invoice-template": the company chooses and tunes its document template. */
export function InvoiceTemplatePage() {
  const settings = useCompanySettings();
  return (
    <div className="flex flex-col gap-6">
      <div>
        <h1 className="text-2xl font-semibold">Invoice Template</h1>
      </div>
      {settings.isLoading ? (
        <LoadingState />
      ) : settings.error || !settings.data ? (
        <ErrorState
          message={settings.error?.message ?? "Failed to fetch company settings"}
          onRetry={() => void settings.refetch()}
        />
      ) : (
        <TemplateEditor key={settings.data.id} company={settings.data} />
      )}
    </div>
  );
}
