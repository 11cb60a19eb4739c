import {
  Area,
  Bar,
  BarChart,
  CartesianGrid,
  Cell,
  ComposedChart,
  Legend,
  Line,
  LineChart,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
  type TooltipContentProps,
} from "recharts";
import type { NameType, ValueType } from "recharts/types/component/DefaultTooltipContent";
import type { CashFlowPeriod, RegionRevenue, SalesTrendPeriod } from "./analytics-data";
import {
  barColour,
  cedisTick,
  periodLabel,
  salesTrendRows,
  shortName,
  toCedis,
} from "./analytics-format";
import { MoneyTooltip } from "./widget-card";

// The analytics page's charts (Recharts). Amounts are plotted in cedis; the tooltips show the
// exact pesewas each row carries beside them.

const AXIS = { fontSize: 12, fill: "var(--muted-foreground)" };
const GRID = "var(--border)";

function tooltip(props: TooltipContentProps<ValueType, NameType>) {
  return <MoneyTooltip active={props.active} label={props.label} payload={props.payload} />;
}

export function SalesTrendsChart({ periods }: { periods: SalesTrendPeriod[] }) {
  return (
    <ResponsiveContainer width="100%" height={250}>
      <LineChart data={salesTrendRows(periods)} margin={{ top: 8, right: 16, left: 8 }}>
        <CartesianGrid strokeDasharray="3 3" stroke={GRID} />
        <XAxis dataKey="label" tick={AXIS} />
        <YAxis tickFormatter={cedisTick} tick={AXIS} width={72} />
        <Tooltip content={tooltip} />
        <Legend />
        <Line
          dataKey="actual"
          name="Actual"
          legendType="plainline"
          stroke="#2563eb"
          strokeWidth={2}
          dot={{ r: 3 }}
          connectNulls={false}
          isAnimationActive={false}
        />
        <Line
          dataKey="forecast"
          name="Forecast"
          legendType="plainline"
          stroke="#2563eb"
          strokeWidth={2}
          strokeDasharray="6 4"
          dot={{ r: 3 }}
          isAnimationActive={false}
        />
      </LineChart>
    </ResponsiveContainer>
  );
}

interface Ranked {
  name: string;
  revenuePesewas: number;
}

interface TickProps {
  x?: number | string;
  y?: number | string;
  payload?: { value?: unknown };
}

/** A name beside its bar on one line (the axis would otherwise wrap it at spaces). */
function NameTick({ x, y, payload }: TickProps) {
  return (
    <text x={x} y={y} dx={-4} dy={4} textAnchor="end" fontSize={12} fill="var(--muted-foreground)">
      {String(payload?.value ?? "")}
    </text>
  );
}

/** Horizontal bars of a top list, highest first, names cut to 15 characters. */
export function RankingChart({ rows }: { rows: Ranked[] }) {
  const data = rows.map((r) => ({
    name: shortName(r.name),
    fullName: r.name,
    revenue: toCedis(r.revenuePesewas),
    revenuePesewas: r.revenuePesewas,
  }));
  return (
    <ResponsiveContainer width="100%" height={Math.max(160, data.length * 36 + 40)}>
      <BarChart data={data} layout="vertical" margin={{ top: 4, right: 16, left: 8 }}>
        <CartesianGrid strokeDasharray="3 3" stroke={GRID} horizontal={false} />
        <XAxis type="number" tickFormatter={cedisTick} tick={AXIS} />
        <YAxis type="category" dataKey="name" tick={NameTick} width={128} />
        <Tooltip content={tooltip} cursor={{ fillOpacity: 0.1 }} />
        <Bar dataKey="revenue" name="Revenue" isAnimationActive={false}>
          {data.map((row, i) => (
            <Cell key={`${row.fullName}-${i}`} fill={barColour(i)} />
          ))}
        </Bar>
      </BarChart>
    </ResponsiveContainer>
  );
}

export function RegionChart({ regions }: { regions: RegionRevenue[] }) {
  const data = regions.map((r) => ({
    name: r.region,
    revenue: toCedis(r.revenuePesewas),
    revenuePesewas: r.revenuePesewas,
  }));
  return (
    <ResponsiveContainer width="100%" height={250}>
      <BarChart data={data} margin={{ top: 8, right: 16, left: 8 }}>
        <CartesianGrid strokeDasharray="3 3" stroke={GRID} vertical={false} />
        <XAxis dataKey="name" tick={AXIS} />
        <YAxis tickFormatter={cedisTick} tick={AXIS} width={72} />
        <Tooltip content={tooltip} cursor={{ fillOpacity: 0.1 }} />
        <Bar dataKey="revenue" name="Revenue" isAnimationActive={false}>
          {data.map((row, i) => (
            <Cell key={row.name} fill={barColour(i)} />
          ))}
        </Bar>
      </BarChart>
    </ResponsiveContainer>
  );
}

const CASH_SERIES = ["inflow", "outflow", "net"];

/** The legend lists the series as they are meant to be read: in, out, then net. */
function cashSeriesOrder(item: { dataKey?: unknown }): number {
  return CASH_SERIES.indexOf(String(item.dataKey));
}

export function CashFlowChart({ periods }: { periods: CashFlowPeriod[] }) {
  const data = periods.map((p) => ({
    label: periodLabel(p.period),
    inflow: toCedis(p.projectedInflowPesewas),
    inflowPesewas: p.projectedInflowPesewas,
    outflow: toCedis(p.projectedOutflowPesewas),
    outflowPesewas: p.projectedOutflowPesewas,
    net: toCedis(p.netPesewas),
    netPesewas: p.netPesewas,
  }));
  return (
    <ResponsiveContainer width="100%" height={280}>
      <ComposedChart data={data} margin={{ top: 8, right: 16, left: 8 }}>
        <CartesianGrid strokeDasharray="3 3" stroke={GRID} />
        <XAxis dataKey="label" tick={AXIS} />
        <YAxis tickFormatter={cedisTick} tick={AXIS} width={72} />
        <Tooltip content={tooltip} />
        <Legend itemSorter={cashSeriesOrder} />
        <Area
          dataKey="inflow"
          name="Inflow"
          stroke="#16a34a"
          fill="#16a34a"
          fillOpacity={0.2}
          isAnimationActive={false}
        />
        <Area
          dataKey="outflow"
          name="Outflow"
          stroke="#dc2626"
          fill="#dc2626"
          fillOpacity={0.2}
          isAnimationActive={false}
        />
        <Line
          dataKey="net"
          name="Net"
          stroke="#2563eb"
          strokeWidth={2}
          dot={{ r: 3 }}
          isAnimationActive={false}
        />
      </ComposedChart>
    </ResponsiveContainer>
  );
}
