import { describe, expect, it } from "vitest";
import { imageFileProblem, MAX_IMAGE_BYTES } from "@account/company-settings";
import {
  buildSaveRequest,
  expiryAlertDaysOf,
  formFromSettings,
  type CompanySettingsForm,
} from "@account/company-settings-form";

const loaded = formFromSettings({ id: "c1", name: "Kofi Traders", invoiceTemplate: "Modern" });

function save(changes: Partial<CompanySettingsForm>, template: string | null = "Modern") {
  return buildSaveRequest({ ...loaded, ...changes }, template);
}

describe("the company settings save", () => {
  it("fills a sparse record with General, 90 days and empty texts", () => {
    expect(loaded).toMatchObject({
      businessType: "General",
      taxScheme: "Standard",
      expiryAlertDays: "90",
      phone: "",
      isTaxInclusive: false,
    });
  });

  it("sends the listed fields, leaving out empty texts and keeping the template", () => {
    const request = save({
      name: "  Kofi Ltd ",
      city: "Accra",
      tin: "",
      transactionSmsEnabled: true,
    });
    expect(request).toEqual({
      ok: true,
      body: {
        isTaxInclusive: false,
        taxScheme: "Standard",
        invoiceTemplate: "Modern",
        name: "Kofi Ltd",
        city: "Accra",
        transactionSmsEnabled: true,
        smsRemindersEnabled: false,
        multiCurrencyEnabled: false,
        businessType: "General",
        expiryAlertDays: 90,
      },
    });
  });

  it.each([
    [{ smsRemindersEnabled: true, defaultReminderScheduleId: "s1" }, "s1"],
    [{ smsRemindersEnabled: false, defaultReminderScheduleId: "s1" }, undefined],
    [{ smsRemindersEnabled: true, defaultReminderScheduleId: "" }, undefined],
  ])("sends the reminder schedule only with reminders on and one chosen: %j", (changes, sent) => {
    const request = save(changes);
    expect(request.ok ? request.body["defaultReminderScheduleId"] : "refused").toBe(sent);
  });

  it.each([
    ["", 90],
    ["abc", 90],
    ["0", 90],
    ["30", 30],
    [" 45 ", 45],
  ])("reads expiry alert days %j as %d", (text, days) => {
    expect(expiryAlertDaysOf(text)).toBe(days);
  });

  it("refuses a blank name and leaves out a template the record lacks", () => {
    expect(save({ name: "   " })).toEqual({ ok: false, error: "Company name is required." });
    const request = save({}, null);
    expect(request.ok && "invoiceTemplate" in request.body).toBe(false);
  });
});

describe("imageFileProblem", () => {
  it.each([
    [{ size: MAX_IMAGE_BYTES, type: "image/png" }, null],
    [{ size: 10, type: "image/webp" }, null],
    [{ size: MAX_IMAGE_BYTES + 1, type: "image/png" }, "File too large. Maximum size is 2 MB."],
    [{ size: 10, type: "text/plain" }, "Invalid file type. Use PNG, JPG, or WebP."],
    [{ size: 10, type: "image/gif" }, "Invalid file type. Use PNG, JPG, or WebP."],
  ])("%j gives %j", (file, problem) => {
    expect(imageFileProblem(file)).toBe(problem);
  });
});
