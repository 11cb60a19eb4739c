import { z } from "zod";

// The envelope of every JSON answer of the service and the envelopes the client makes
// itself when the service's answer is not one.

export const apiErrorSchema = z.object({
  code: z.string(),
  message: z.string(),
});
export type ApiError = z.infer<typeof apiErrorSchema>;

export const pageMetaSchema = z.object({
  page: z.number(),
  pageSize: z.number(),
  totalCount: z.number(),
  totalPages: z.number(),
});
export type PageMeta = z.infer<typeof pageMetaSchema>;

// A service may write `"errors": null`; the parsed envelope then has no `errors`, so callers'
// own envelope types (for example the sync engine's) need not allow null.
export const envelopeSchema = z.object({
  success: z.boolean(),
  data: z.unknown().optional(),
  errors: z
    .array(apiErrorSchema)
    .nullish()
    .transform((errors) => errors ?? undefined)
    .optional(),
  meta: pageMetaSchema
    .nullish()
    .transform((meta) => meta ?? undefined)
    .optional(),
});
export type ApiEnvelope = z.infer<typeof envelopeSchema>;

export const HTTP_ERROR = "HTTP_ERROR";
export const UNAUTHORIZED = "UNAUTHORIZED";
export const SESSION_EXPIRED_MESSAGE = "Session expired";

export function failureEnvelope(code: string, message: string): ApiEnvelope {
  return { success: false, errors: [{ code, message }] };
}

export function requestFailedMessage(status: number): string {
  return `Request failed with status ${status}`;
}

export function httpErrorEnvelope(status: number): ApiEnvelope {
  return failureEnvelope(HTTP_ERROR, requestFailedMessage(status));
}

export function sessionExpiredEnvelope(): ApiEnvelope {
  return failureEnvelope(UNAUTHORIZED, SESSION_EXPIRED_MESSAGE);
}

/** The body as an unsuccessful envelope, or null when it is not one (not JSON, another shape). */
export function parseUnsuccessfulEnvelope(text: string): ApiEnvelope | null {
  let json: unknown;
  try {
    json = JSON.parse(text);
  } catch {
    return null;
  }
  const parsed = envelopeSchema.safeParse(json);
  return parsed.success && !parsed.data.success ? parsed.data : null;
}

/** The first error's message, or the caller's fallback text ("Failed to ..."). */
export function firstErrorMessage(envelope: ApiEnvelope, fallback: string): string {
  return envelope.errors?.[0]?.message ?? fallback;
}

/**
 * The envelope's `data` checked against the caller's schema. An unsuccessful envelope throws its
 * first error's message; a missing or malformed `data` throws the caller's fallback text.
 */
export function envelopeData<T extends z.ZodType>(
  envelope: ApiEnvelope,
  schema: T,
  fallback: string,
): z.infer<T> {
  if (!envelope.success) throw new Error(firstErrorMessage(envelope, fallback));
  const parsed = schema.safeParse(envelope.data);
  if (!parsed.success) throw new Error(fallback);
  return parsed.data;
}
