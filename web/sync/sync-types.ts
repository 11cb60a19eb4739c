import { z } from "zod";
import type { ApiEnvelope } from "@api/envelope";

/** The service's answer envelope, as the session client parses it. */
export type Envelope = ApiEnvelope;

/**
 * The service calls the engine makes; `postQuiet` never signs the user out. `signal` aborts the
 * request when the engine's time limit runs out.
 */
export interface SyncApi {
  postQuiet(path: string, body: unknown, signal?: AbortSignal): Promise<Envelope>;
  get(path: string, signal?: AbortSignal): Promise<Envelope>;
}

export interface OnlineState {
  isOnline(): boolean;
  markOffline(): void;
  /** Called with each new value of the online flag; returns the unsubscribe. */
  subscribe(listener: (online: boolean) => void): () => void;
}

export const pulledChangeSchema = z.object({
  entityType: z.string(),
  entityId: z.string(),
  operation: z.string(),
  payload: z.record(z.string(), z.unknown()).nullish(),
  syncVersion: z.number().int(),
});
export type PulledChange = z.infer<typeof pulledChangeSchema>;

export const rejectionSchema = z.object({
  entityId: z.string(),
  reason: z.string(),
  entityType: z.string().optional(),
  /**
   * The service's record as a pull would carry it, or null when it holds none. Older services
   * leave it out; the device then reads the record again itself.
   */
  current: pulledChangeSchema.nullable().optional(),
  /**
   * A refused payment change's document as a pull would carry it, when the service holds it: the
   * device moved its paid figures with the payment, and the service changed nothing to send.
   */
  document: pulledChangeSchema.optional(),
});
export type Rejection = z.infer<typeof rejectionSchema>;

export const pushResultSchema = z.object({
  accepted: z.array(z.string()),
  rejected: z.array(rejectionSchema),
});

export const pullResultSchema = z.object({
  changes: z.array(pulledChangeSchema),
  currentVersion: z.number().int(),
  hasMore: z.boolean(),
});
