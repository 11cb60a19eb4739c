import { z } from "zod";

// Imported first by the start-up module, before any module builds a schema. Zod otherwise probes
// `new Function` when it builds an object schema, to compile faster parsers; the content security
// policy forbids that, and the probe, though caught, is reported as a violation at every start.
z.config({ jitless: true });
